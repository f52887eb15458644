#pragma once

// The import dialog of act files: a range of the file's frames, the level
// holding the mouth drawings and the drawing for each act, previewed in a
// flipbook; Import lays the comments and drawings into the sheet.

#include "dialogs.h"

#include "tfilepath.h"

#include <QList>
#include <QPair>

#include <memory>

class ActFileInfo;
class FlipBook;
class QLabel;

namespace RkGui {
class FileField;
class IntLineEdit;
}  // namespace RkGui

class ActFileImportPopup : public RkGui::Dialog {
  Q_OBJECT

  std::unique_ptr<ActFileInfo> m_info;
  TFilePath m_filePath;
  RkGui::FileField *m_levelField;
  RkGui::IntLineEdit *m_fromField, *m_toField;
  QList<QPair<QLabel *, RkGui::IntLineEdit *>> m_actFields;
  FlipBook *m_flipbook;
  TFilePath m_levelPath;

public:
  ActFileImportPopup();
  ~ActFileImportPopup() override;

  // Reads the act file; the dialog shows it at its next show.
  void setFilePath(const TFilePath &path);
  TFilePath getFilePath() const { return m_filePath; }
  TFilePath getLevelPath() const { return m_levelPath; }

  // Makes this dialog the one io's lip-sync file chooser opens; done at
  // start-up.
  static void install();

protected:
  void showEvent(QShowEvent *) override;

protected slots:
  void onLevelPathChanged();
  void onOkPressed();

private:
  void showLevel();
};
