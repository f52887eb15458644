#pragma once

// The folder tree of the Load Folder dialog: the browser's folder tree over
// the shared folder model.

#include "filebrowserhooks.h"

class RkDirTreeView;

class FolderTreeFrame final : public FolderTreeWidget {
  Q_OBJECT

public:
  explicit FolderTreeFrame(QWidget *parent = nullptr);

  TFilePath getCurrentPath() const override;
  void setCurrentPath(const TFilePath &folder) override;

  RkDirTreeView *treeView() const { return m_treeView; }

private:
  RkDirTreeView *m_treeView;
};
