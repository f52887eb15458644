#include "foldertreeframe.h"

#include "filebrowsermodel.h"
#include "rkdirtreeview.h"

#include <QVBoxLayout>

FolderTreeFrame::FolderTreeFrame(QWidget *parent)
    : FolderTreeWidget(parent), m_treeView(new RkDirTreeView(this)) {
  setObjectName("FolderTreeFrame");
  QVBoxLayout *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_treeView);
}

TFilePath FolderTreeFrame::getCurrentPath() const { return m_treeView->getCurrentPath(); }

void FolderTreeFrame::setCurrentPath(const TFilePath &folder) {
  // A folder no entry shows leaves the tree where it was.
  if (!RkDirModel::instance()->getIndexByPath(folder).isValid()) return;
  m_treeView->setCurrentNode(folder, false);
}
