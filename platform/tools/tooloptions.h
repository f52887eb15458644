#pragma once

// The tool options bar: a strip that shows the options of the current tool.
// It follows the application's tool handle and rebuilds its row whenever the
// current tool changes; each rebuild is announced with newPanelCreated(), so
// the panel around it can hand the keyboard's tab order to the new fields.

#include <QFrame>

class QHBoxLayout;
class QLabel;
class TTool;

class ToolOptions final : public QFrame {
  Q_OBJECT

public:
  explicit ToolOptions(QWidget *parent = nullptr);
  ~ToolOptions() override;

  // The tool whose options are shown; null before any tool is current.
  TTool *getShownTool() const { return m_tool; }
  // The text the row starts with: the shown tool's name, or empty.
  QString toolLabelText() const;

public slots:
  // Shows the options of the application's current tool.
  void onToolSwitched();

signals:
  // A new row of option fields was built.
  void newPanelCreated();

private:
  void rebuild(TTool *tool);

  QHBoxLayout *m_layout = nullptr;
  QLabel *m_toolLabel   = nullptr;
  TTool *m_tool         = nullptr;
};
