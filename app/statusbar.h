#pragma once

#include <QHash>
#include <QLabel>
#include <QStatusBar>
#include <QString>

#include <string>
#include <unordered_map>

class StatusLabel final : public QLabel {
  Q_OBJECT

public:
  StatusLabel(const QString &text, QWidget *parent = nullptr) : QLabel(text, parent) {}
};

// The main window's status bar: the current tool with what its modifier keys
// do on the left (the same hint on several lines as tooltip), the frame
// information on the right, and temporary notices in place of the left side.
class StatusBar final : public QStatusBar {
  Q_OBJECT

public:
  explicit StatusBar(QWidget *parent = nullptr);
  ~StatusBar() override;

  void updateFrameText(QString text);

  // Keys are a tool name, then a level-kind word and a shape word, each may be empty.
  std::unordered_map<std::string, QString> makeMap(QString spacer, QString cmdTextSeparator,
                                                   QString cmd2TextSeparator) const;

  QString infoText() const { return m_infoLabel->text(); }
  QString infoToolTip() const { return m_infoLabel->toolTip(); }
  QString frameText() const { return m_currentFrameLabel->text(); }

public slots:
  void updateInfoText();

protected:
  void showEvent(QShowEvent *) override {}

private:
  StatusLabel *m_currentFrameLabel;
  StatusLabel *m_infoLabel;
  std::unordered_map<std::string, QString> m_infoMap;
  std::unordered_map<std::string, QString> m_hintMap;
};
