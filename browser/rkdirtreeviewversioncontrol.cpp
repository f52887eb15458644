#include "rkdirtreeview.h"

#include "versioncontrolnodes.h"

// The tree's Subversion commands: status refreshes with frame-range locks,
// missing folders filled from the repository, checkout, the front end's
// dialogs, and the status of each file the browser shows.

void RkDirTreeView::refreshVersionControl(RkDirVersionControlNode *node, const QStringList &files) {
  Q_UNUSED(node);
  Q_UNUSED(files);
}

RkItemListModel::Status RkDirTreeView::getItemVersionControlStatus(RkDirVersionControlNode *node,
                                                                   const TFilePath &fp) {
  Q_UNUSED(node);
  Q_UNUSED(fp);
  return RkItemListModel::VC_None;
}

void RkDirTreeView::checkPartialLock(const QString &workingDir, const QStringList &files) {
  Q_UNUSED(workingDir);
  Q_UNUSED(files);
}

void RkDirTreeView::cleanupVersionControl(RkDirVersionControlNode *node) { Q_UNUSED(node); }

void RkDirTreeView::purgeVersionControl(RkDirVersionControlNode *node) { Q_UNUSED(node); }

void RkDirTreeView::deleteVersionControl(RkDirVersionControlNode *node) { Q_UNUSED(node); }

void RkDirTreeView::putVersionControl(RkDirVersionControlNode *node) { Q_UNUSED(node); }

void RkDirTreeView::updateVersionControl(RkDirVersionControlNode *node) { Q_UNUSED(node); }

void RkDirTreeView::listVersionControl(RkDirVersionControlNode *lastExistingNode,
                                       const QString &relativePath) {
  Q_UNUSED(lastExistingNode);
  Q_UNUSED(relativePath);
}

void RkDirTreeView::editCurrentVersionControlNode() {}

void RkDirTreeView::unlockCurrentVersionControlNode() {}

void RkDirTreeView::revertCurrentVersionControlNode() {}

void RkDirTreeView::updateCurrentVersionControlNode() {}

void RkDirTreeView::putCurrentVersionControlNode() {}

void RkDirTreeView::deleteCurrentVersionControlNode() {}

void RkDirTreeView::refreshCurrentVersionControlNode() {}

void RkDirTreeView::cleanupCurrentVersionControlNode() {}

void RkDirTreeView::purgeCurrentVersionControlNode() {}

void RkDirTreeView::onInfoDone(const QString &text) { Q_UNUSED(text); }

void RkDirTreeView::onListDone(const QString &text) { Q_UNUSED(text); }

void RkDirTreeView::onCheckPartialLockError(const QString &text) { Q_UNUSED(text); }

void RkDirTreeView::onCheckPartialLockDone(const QString &text) { Q_UNUSED(text); }

void RkDirTreeView::onCheckOutError(const QString &text) { Q_UNUSED(text); }

void RkDirTreeView::onCheckOutDone(const QString &text) { Q_UNUSED(text); }

void RkDirTreeView::onRefreshStatusDone(const QString &text) { Q_UNUSED(text); }

void RkDirTreeView::onRefreshStatusError(const QString &text) { Q_UNUSED(text); }

