#pragma once

// "Edit" of files newer on the server: updates and locks them, and with
// "Edit" brings each back to the user's own revision while keeping the lock.

#include "versioncontroldialog.h"

class QCheckBox;
class QPlainTextEdit;

class SVNUpdateAndLockDialog final : public VersionControlDialog {
  Q_OBJECT

public:
  SVNUpdateAndLockDialog(QWidget *parent, const QString &workingDir, const QStringList &files,
                         int workingRevision, int sceneIconAdded);

protected slots:
  void onUpdateAndLockButtonClicked();
  void onLockButtonClicked();
  void onUpdateDone();
  void onLockDone();
  void finish();
  void onStatusRetrieved(const QString &xml);
  void onEditSceneContentsToggled(bool checked);
  void onSceneResourcesStatusRetrieved(const QString &xml);
  void reverseMerge();

private:
  QPushButton *m_updateAndLockButton;
  QPushButton *m_lockButton;
  QCheckBox *m_editSceneContentsCheckBox;
  QStringList m_files;
  QList<SVNStatus> m_status;
  QStringList m_filesToEdit;
  QStringList m_filesToMerge;
  QStringList m_sceneResources;
  int m_workingRevision;
  bool m_updateWorkingRevisionNeeded = false;
  int m_sceneIconAdded;

  static bool editable(const SVNStatus &s);
  void checkFiles();
  void updateCommand();
  void lockCommand();
  void switchToCloseButton() override;
};
