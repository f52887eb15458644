#pragma once

// The lip-sync import dialog: shows the lip-sync data file ("wbz") chosen in
// "Import Kravo Lip Sync File". One dialog, made on first use as a child of
// the main window, non-modal; each new file replaces the one it holds.

#include "dialogs.h"
#include "tfilepath.h"

class QLabel;

class LipSyncFileImportPopup : public RkGui::Dialog {
  Q_OBJECT

public:
  LipSyncFileImportPopup();

  // Keeps the file and shows its path.
  void setFilePath(const TFilePath &path);
  TFilePath getFilePath() const { return m_filePath; }

  // Makes this dialog the one io's lip-sync file chooser opens. The program
  // does it at start-up; tests call it.
  static void install();

private:
  TFilePath m_filePath;
  QLabel *m_filePathLabel;
};
