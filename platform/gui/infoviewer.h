#pragma once

// The file information window: what is known of one file or level (its
// place, type, size, dates, frames, image size and the like), one window per
// request, closed by the user.

#include <QDialog>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class QGridLayout;
class QLabel;
class TFilePath;
class TPalette;
class TXshLevel;

class InfoViewer final : public QDialog {
  Q_OBJECT

public:
  explicit InfoViewer(QWidget *parent = nullptr);
  ~InfoViewer() override;

  // Fills the window with the information of the file at path (level and
  // palette may be null) and shows it; false when nothing exists there (the
  // window then names the path and says so, and is not shown).
  bool setItem(TXshLevel *level, TPalette *palette, const TFilePath &path);

  // The facts shown, in their order: each a caption and its text.
  QStringList getCaptions() const;
  // The text shown for a caption; empty when the window has no such fact.
  QString getText(const QString &caption) const;

private:
  void addFact(const QString &caption, const QString &text);
  void clearFacts();

  QGridLayout *m_grid = nullptr;
  std::vector<std::pair<QString, QLabel *>> m_facts;
};
