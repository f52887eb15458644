#pragma once

// "Put changes": adds what is new (with its folders), marks new files as
// needing a lock, and commits with one log message; in folder mode the user
// picks the items from a tree of every change below the folder.

#include "versioncontroldialog.h"

#include <QMap>

class QCheckBox;
class QDir;
class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

class SVNCommitDialog final : public VersionControlDialog {
  Q_OBJECT

public:
  SVNCommitDialog(QWidget *parent, const QString &workingDir, const QStringList &files,
                  bool folderOnly, int sceneIconAdded);

protected slots:
  void onCommitButtonClicked();
  void onAddDone();
  void onSetPropertyDone();
  void onCommitDone();
  void onItemChanged(QTreeWidgetItem *item);
  void onSelectionCheckBoxClicked(bool checked);
  void onStatusRetrieved(const QString &xml);
  void onStatusRetrievedAfterAdd(const QString &xml);
  void onResourcesStatusRetrieved(const QString &xml);
  void onCommiSceneContentsToggled(bool checked);

private:
  QPushButton *m_commitButton;
  QList<SVNStatus> m_status;
  QStringList m_filesToAdd;
  QStringList m_filesToCommit;
  QStringList m_filesAdded;
  QStringList m_filesToPut;
  QStringList m_sceneResourcesToCommit;
  QMap<QString, QTreeWidgetItem *> m_items;
  QList<QTreeWidgetItem *> m_newTopItems;  // made, not yet in the tree
  QCheckBox *m_commitSceneContentsCheckBox = nullptr;
  QStringList m_files;
  QTreeWidget *m_treeWidget;
  QCheckBox *m_selectionCheckBox = nullptr;
  QLabel *m_selectionLabel       = nullptr;
  bool m_folderOnly;
  int m_sceneIconAdded;
  int m_folderAdded = 0;

  void checkFiles(bool isExternalFiles);
  QTreeWidgetItem *itemFor(const QString &key, QTreeWidgetItem *parent, const QString &text);
  void addModifiedItem(const QString &relativePath);
  void addUnversionedItem(const QString &relativePath);
  void addUnversionedFolders(const QDir &dir, const QString &relativePath);
  void updateTreeSelectionLabel();
  void addFiles();
  void setPropertyFiles();
  void commitFiles();
  void switchToCloseButton() override;
  void showError(const QString &text) override;
};
