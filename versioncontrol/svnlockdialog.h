#pragma once

// "Edit" and "Unlock": takes or gives back the locks of the chosen files
// (and, on request, of the files their scenes use) in one client run.

#include "versioncontroldialog.h"

class QCheckBox;
class QPlainTextEdit;
class QTreeWidget;

class SVNLockDialog final : public VersionControlDialog {
  Q_OBJECT

public:
  SVNLockDialog(QWidget *parent, const QString &workingDir, const QStringList &files, bool lock,
                int sceneIconAdded);

protected slots:
  void onStatusRetrieved(const QString &xml);
  void onLockButtonClicked();
  void onLockDone();
  void onSceneResourcesStatusRetrieved(const QString &xml);
  void onEditSceneContentsToggled(bool checked);

private:
  QTreeWidget *m_treeWidget;
  QPushButton *m_lockButton;
  QCheckBox *m_editSceneContentsCheckBox;
  QList<SVNStatus> m_status;
  QStringList m_files;
  QStringList m_filesToEdit;
  QStringList m_sceneResources;
  bool m_lock;
  int m_sceneIconAdded;

  bool wanted(const SVNStatus &s) const;
  int shownCount(int n) const { return n == 1 ? 1 : n - m_sceneIconAdded; }
  void checkFiles();
  void executeCommand();
  void switchToCloseButton() override;
};
