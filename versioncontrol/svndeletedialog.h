#pragma once

// "Delete": moves files, or a whole folder, of a working copy to the trash,
// or deletes them in the repository too (keeping the local copies on request).

#include "versioncontroldialog.h"

class QCheckBox;
class QPlainTextEdit;
class QTreeWidget;

class SVNDeleteDialog final : public VersionControlDialog {
  Q_OBJECT

public:
  SVNDeleteDialog(QWidget *parent, const QString &workingDir, const QStringList &files,
                  bool isFolder, int sceneIconAdded);

protected slots:
  void onDeleteLocalButtonClicked();
  void onDeleteServerButtonClicked();
  void deleteFiles();
  void commitDeletedFiles();
  void onCommitDone();
  void onDeleteSceneContentsToggled(bool checked);

protected:
  void showEvent(QShowEvent *event) override;

private:
  QPushButton *m_deleteLocalButton;
  QPushButton *m_deleteServerButton;
  QTreeWidget *m_treeWidget;
  QCheckBox *m_keepLocalCopyCheckBox;
  QCheckBox *m_deleteSceneContentsCheckBox = nullptr;
  QStringList m_sceneResources;
  QStringList m_files;
  bool m_isFolder;
  int m_sceneIconAdded;
  bool m_treeBuilt = false;

  int count() const { return m_files.size() + m_sceneResources.size() - m_sceneIconAdded; }
  void updateFileBrowser();
  void switchToCloseButton() override;
};
