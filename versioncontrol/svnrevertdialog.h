#pragma once

// "Revert changes" throws away local changes of chosen files or of a whole
// folder; "Revert Frame Range changes" throws away this user's work on a
// claimed frame range of one level.

#include "versioncontroldialog.h"

class QCheckBox;
class QTreeWidget;

class SVNRevertDialog final : public VersionControlDialog {
  Q_OBJECT

public:
  SVNRevertDialog(QWidget *parent, const QString &workingDir, const QStringList &files,
                  bool folderOnly, int sceneIconAdded);

protected slots:
  void onRevertButtonClicked();
  void onRevertDone();
  void onStatusRetrieved(const QString &xml);
  void onRevertSceneContentsToggled(bool checked);

private:
  QStringList m_files;
  QPushButton *m_revertButton;
  QTreeWidget *m_treeWidget;
  QList<SVNStatus> m_status;
  QStringList m_filesToRevert;
  QStringList m_sceneResources;
  QCheckBox *m_revertSceneContentsCheckBox = nullptr;
  bool m_folderOnly;
  int m_sceneIconAdded;

  int shownCount(int n) const { return n == 1 ? 1 : n - m_sceneIconAdded; }
  void checkFiles();
  void revertFiles();
  void switchToCloseButton() override;
};

class SVNRevertFrameRangeDialog final : public VersionControlDialog {
  Q_OBJECT

public:
  SVNRevertFrameRangeDialog(QWidget *parent, const QString &workingDir, const QString &file,
                            const QString &tempFileName);

protected slots:
  void onRevertButtonClicked();
  void onRevertDone();
  void onStatusRetrieved(const QString &xml);

private:
  QString m_file;
  QString m_tempFileName;
  QPushButton *m_revertButton;
  QList<SVNStatus> m_status;
  QStringList m_filesToRevert;
  QStringList m_files;

  void revertFiles();
};
