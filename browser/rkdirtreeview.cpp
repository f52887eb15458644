#include "rkdirtreeview.h"

#include "filebrowsermodel.h"

#include <QHeaderView>

RkDirTreeView::RkDirTreeView(QWidget *parent) : QTreeView(parent) {
  setObjectName("DirTreeView");
  setModel(RkDirModel::instance());
  header()->hide();
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Long folder names scroll sideways instead of being cut.
  header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  header()->setStretchLastSection(false);
}

TFilePath RkDirTreeView::getCurrentPath() const {
  return RkDirModel::instance()->getPath(currentIndex());
}
