#pragma once

// The Load Folder dialog: a folder tree; Ok loads every level of the chosen
// folder and of its sub-folders (IoCmd::loadResourceFolders).

#include "dialogs.h"
#include "tfilepath.h"

class FolderTreeWidget;

class LoadFolderPopup final : public RkGui::Dialog {
  Q_OBJECT

public:
  explicit LoadFolderPopup(QWidget *parent = nullptr);
  ~LoadFolderPopup() override;

  // The tree's current folder; empty when its current node is no folder.
  TFilePath getFolder() const;
  FolderTreeWidget *folderTree() const { return m_treeView; }

public slots:
  void onOk();

private:
  FolderTreeWidget *m_treeView;
};
