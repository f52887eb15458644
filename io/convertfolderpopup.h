#pragma once

// Convert KVX In Folder: every old raster level ("kvx") of a folder, and
// optionally of its subfolders, converted one after the other on a worker
// thread into a wbn level beside it, with a progress dialog that cancels
// between levels, a text log and a window that shows and saves the log.

#include "filebrowserpopup.h"

#include "dialogs.h"
#include "tfilepath.h"

#include <QString>
#include <QThread>

#include <vector>

class QListWidget;
class QPushButton;
class QShowEvent;

namespace ImageUtils {
class FrameTaskNotifier;
}

namespace RkGui {
class CheckBox;
class FileField;
class ProgressDialog;
}  // namespace RkGui

class ConvertFolderPopup final : public RkGui::Dialog {
  Q_OBJECT

public:
  // The worker of one run. Its inputs (the decoded source paths, the decoded
  // folder and the skip option) are copied at its start: it never reads a
  // widget, and the dialog may rebuild its list while it runs.
  class Converter final : public QThread {
  public:
    Converter(ConvertFolderPopup *parent, QString logTxt, std::vector<TFilePath> srcPaths,
              TFilePath folder, bool skipExisting, ImageUtils::FrameTaskNotifier *notifier);

    void run() override;
    void convertLevel(const TFilePath &sourceFilePath);

    // Read only after finished().
    int getSkippedCount() const { return m_skippedCount; }
    int getDoneCount() const { return m_doneCount; }
    QString logTxt() const { return m_logTxt; }
    // Whether the run stopped on the abort flag.
    bool wasAborted() const { return m_aborted; }

  private:
    int m_skippedCount = 0;
    int m_doneCount    = 0;
    bool m_aborted     = false;
    ConvertFolderPopup *m_parent;
    QString m_logTxt;
    const std::vector<TFilePath> m_srcPaths;
    const TFilePath m_folder;
    const bool m_skipExisting;
    ImageUtils::FrameTaskNotifier *m_notifier;
  };

  ConvertFolderPopup();
  // A run under way is told to stop and waited for.
  ~ConvertFolderPopup() override;

  // Rebuilds the levels to convert and the preview list from the folder field
  // and the two options.
  void setFiles();
  bool isConverting() const { return m_isConverting; }

  // The wbn level beside the source, under the same name.
  static TFilePath getDestinationFilePath(const TFilePath &sourceFilePath);
  // First and last frame of the level; empty frame ids when it has none or
  // cannot be read.
  static void getFrameRange(const TFilePath &sourceFilePath, TFrameId &from, TFrameId &to);

  ImageUtils::FrameTaskNotifier *getNotifier() const { return m_notifier; }
  RkGui::ProgressDialog *getProgressDialog() const { return m_progressDialog; }

protected:
  void showEvent(QShowEvent *event) override;

public slots:
  void apply();

protected slots:
  void onConvertFinished();
  void onLevelConverted(const TFilePath &fullPath);
  void onFileInFolderChanged();
  void onSkipChanged();
  void onSubfolderChanged();

private:
  // The folder field's text with project aliases resolved.
  TFilePath decodedFolder() const;
  // Called by the converter through a queued call, so on the GUI thread.
  void setProgressLabel(const QString &text);

  RkGui::FileField *m_convertFolderFld;
  RkGui::CheckBox *m_skip, *m_subfolder;
  QPushButton *m_okBtn, *m_cancelBtn;
  QListWidget *m_srcFileList;
  Converter *m_converter = nullptr;
  ImageUtils::FrameTaskNotifier *m_notifier;
  RkGui::ProgressDialog *m_progressDialog;
  std::vector<TFilePath> m_srcFilePaths;
  bool m_isConverting = false;
  // The folder of the run under way, for the refresh and the result window.
  TFilePath m_runFolder;
};

// Shows the log of a finished run and offers to save it.
class ConvertResultPopup final : public RkGui::Dialog {
  Q_OBJECT

public:
  ConvertResultPopup(QString logTxt, TFilePath targetPath);

  // Asks through the scripted-answer seam with the window's question: a
  // queued first button saves the log, anything else closes.
  int exec() override;

public slots:
  void onSaveLog();

private:
  QString m_logTxt;
  TFilePath m_targetPath;
};

// The save dialog of the log: whatever the typed extension, a "txt" file.
class SaveLogTxtPopup final : public FileBrowserPopup {
  Q_OBJECT

public:
  explicit SaveLogTxtPopup(QString logTxt);

protected:
  bool execute() override;

private:
  QString m_logTxt;
};
