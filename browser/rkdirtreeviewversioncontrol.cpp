#include "rkdirtreeview.h"

#include "filebrowsermodel.h"
#include "versioncontrolnodes.h"

#include "dialogs.h"

#include "kravoscene.h"
#include "tproject.h"
#include "txshsimplelevel.h"

#include "tfilestatus.h"
#include "tsystem.h"

#include "versioncontrol.h"
#include "versioncontrolthread.h"
#include "versioncontrolxmlreader.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QUrl>

// The tree's Subversion commands: status refreshes with frame-range locks,
// missing folders filled from the repository, checkout, the front end's
// dialogs, and the status of each file the browser shows.

namespace {

bool isVcSceneNode(const RkDirVersionControlNode *node) {
  return node->getPath().getType() == "zmr";
}

QString vcFolderText(const TFilePath &path) { return path.getQString() + "/"; }

// The user whose locks and frame ranges count as this user's in the node's
// folder: the working copy's user, else that of the configured repository
// holding the folder, else the front end's.
QString vcUserNameOf(RkDirVersionControlNode *node) {
  if (!node) return VersionControl::instance()->getUserName();
  if (RkDirVersionControlRootNode *root = node->getVersionControlRootNode())
    return QString::fromStdWString(root->getUserName());
  VersionControl *vc               = VersionControl::instance();
  const int index                  = vc->repositoryIndexOf(node->getPath().getQString());
  const QList<SVNRepository> repos = vc->getRepositories();
  if (index >= 0 && index < repos.size()) return repos[index].m_username;
  return vc->getUserName();
}

bool vcIsMissingRecord(const SVNStatus &s) {
  return s.m_item == QLatin1String("missing") ||
         (s.m_item == QLatin1String("none") && s.m_repoStatus == QLatin1String("added"));
}

bool vcIsWritableByUser(const TFileStatus &status) {
  return status.getPermissions() & QFileDevice::WriteUser;
}

// The file in which this user edits a frame range of a level:
// "<name>_<user>_<host>_<from>-<to>.<type>".
QString vcFrameRangeCopyName(const std::wstring &wideName, const QString &user, unsigned from,
                             unsigned to, const std::string &type) {
  return QString::fromStdWString(wideName) + "_" + user + "_" + TSystem::getHostName() + "_" +
         QString::number(from) + "-" + QString::number(to) + "." + QString::fromStdString(type);
}

// A path relative to the repository's URL, each folder name percent-encoded:
// a "%", "#" or "?" in a folder name stays part of the name.
QString vcEncodedRelativePath(const QString &relativePath) {
  QStringList parts;
  for (const QString &part : relativePath.split('/', Qt::SkipEmptyParts))
    parts << QString::fromLatin1(QUrl::toPercentEncoding(part));
  return parts.join('/');
}

void vcCollectNodes(RkDirModelNode *node, const TFilePath &path,
                    QList<RkDirVersionControlNode *> &found) {
  auto *vcNode = dynamic_cast<RkDirVersionControlNode *>(node);
  if (vcNode && vcNode->getPath() == path) found.append(vcNode);
  // Only what is built: a node a command was about has been built.
  if (!node->areChildrenValid()) return;
  const int count = node->getChildCount();
  for (int row = 0; row < count; ++row) vcCollectNodes(node->getChild(row), path, found);
}

}  // namespace

//-----------------------------------------------------------------------------
// Runner commands and their answers

void RkDirTreeView::queueRunnerCommand(RunnerCommandKind kind, const TFilePath &nodePath,
                                       const RkDirVersionControlNode *node) {
  RunnerCommand command;
  command.kind     = kind;
  command.nodePath = nodePath;
  command.node     = node;
  m_runnerCommands.append(command);
}

bool RkDirTreeView::takeRunnerCommand(RunnerCommand &command) {
  if (m_runnerCommands.isEmpty()) return false;
  command       = m_runnerCommands.takeFirst();
  m_answering   = command;
  m_isAnswering = true;
  return true;
}

void RkDirTreeView::onRunnerStatusRetrieved(const QString &text) {
  RunnerCommand command;
  if (!takeRunnerCommand(command)) return;
  if (command.kind == StatusCommand)
    onRefreshStatusDone(text);
  else
    endRunnerChain();
  m_isAnswering = false;
}

void RkDirTreeView::onRunnerDone(const QString &text) {
  RunnerCommand command;
  if (!takeRunnerCommand(command)) return;
  switch (command.kind) {
  case PartialLockCommand:
    onCheckPartialLockDone(text);
    break;
  case InfoCommand:
    onInfoDone(text);
    break;
  case ListCommand:
    onListDone(text);
    break;
  case CheckoutCommand:
    onCheckOutDone(text);
    break;
  default:
    endRunnerChain();
    break;
  }
  m_isAnswering = false;
}

void RkDirTreeView::onRunnerError(const QString &text) {
  RunnerCommand command;
  if (!takeRunnerCommand(command)) return;
  switch (command.kind) {
  case PartialLockCommand:
    onCheckPartialLockError(text);
    break;
  case CheckoutCommand:
    onCheckOutError(text);
    break;
  default:
    onRefreshStatusError(text);
    break;
  }
  m_isAnswering = false;
}

RkDirVersionControlNode *RkDirTreeView::findVersionControlNode(
    const TFilePath &path, const RkDirVersionControlNode *hint) const {
  if (path.isEmpty()) return nullptr;
  RkDirModelNode *root = RkDirModel::instance()->getRootNode();
  if (!root || !root->areChildrenValid()) return nullptr;
  // Working-copy nodes live under the top-level working-copy entries.
  QList<RkDirVersionControlNode *> found;
  const int count = root->getChildCount();
  for (int row = 0; row < count; ++row) {
    RkDirModelNode *child = root->getChild(row);
    if (dynamic_cast<RkDirVersionControlNode *>(child)) vcCollectNodes(child, path, found);
  }
  if (found.isEmpty()) return nullptr;
  for (RkDirVersionControlNode *node : found)
    if (node == hint) return node;
  return found.first();
}

RkDirVersionControlNode *RkDirTreeView::rememberedNode() const {
  return findVersionControlNode(m_currentRefreshedPath, m_currentRefreshedNode);
}

RkDirVersionControlNode *RkDirTreeView::answerNode() const {
  if (m_isAnswering) return findVersionControlNode(m_answering.nodePath, m_answering.node);
  return rememberedNode();
}

void RkDirTreeView::rememberNode(RkDirVersionControlNode *node) {
  m_currentRefreshedNode = node;
  m_currentRefreshedPath = node ? node->getPath() : TFilePath();
}

void RkDirTreeView::endRunnerChain() {
  if (m_runnerCommands.isEmpty()) m_refreshVersionControlEnabled = true;
}

void RkDirTreeView::showProgressLabel(RkDirVersionControlNode *node, const QString &label) {
  if (!node || !isVisible()) return;
  // A node still showing a progress text keeps its own name underneath.
  node->restoreName();
  node->setTemporaryName(label.toStdWString());
  RkDirModel *model       = RkDirModel::instance();
  const QModelIndex index = model->getIndexByNode(node);
  if (index.isValid()) emit model->dataChanged(index, index);
}

void RkDirTreeView::restoreLabel(RkDirVersionControlNode *node) {
  if (!node) return;
  node->restoreName();
  // Every tree shows the same node.
  RkDirModel *model       = RkDirModel::instance();
  const QModelIndex index = model->getIndexByNode(node);
  if (index.isValid()) emit model->dataChanged(index, index);
}

void RkDirTreeView::refreshNodeIndex(RkDirVersionControlNode *node) {
  RkDirModel *model       = RkDirModel::instance();
  const QModelIndex index = model->getIndexByNode(node);
  if (index.isValid()) model->refresh(index);
  viewport()->update();
}

void RkDirTreeView::showRefreshError(const QString &text) {
  RkGui::error(tr("Refresh operation failed:\n") + text);
}

void RkDirTreeView::setNodeCredentials(RkDirVersionControlNode *node, const QString &folder) {
  VersionControl *vc = VersionControl::instance();
  const QString place = folder.isEmpty() && node ? node->getPath().getQString() : folder;
  if (!place.isEmpty() && vc->repositoryIndexOf(place) >= 0) {
    setVersionControlCredentials(place);
    return;
  }
  RkDirVersionControlRootNode *root = node ? node->getVersionControlRootNode() : nullptr;
  if (!root) return;
  vc->setUserName(QString::fromStdWString(root->getUserName()));
  vc->setPassword(QString::fromStdWString(root->getPassword()));
}

void RkDirTreeView::startStatusQuery(RkDirVersionControlNode *node, const QString &folder,
                                     const QStringList &files, bool showUpdates) {
  setNodeCredentials(node, folder);
  m_refreshVersionControlEnabled = false;
  queueRunnerCommand(StatusCommand, node->getPath(), node);
  m_thread.getSVNStatus(folder, files, showUpdates, true, false);
}

//-----------------------------------------------------------------------------
// Status refresh

void RkDirTreeView::refreshVersionControl(RkDirVersionControlNode *node, const QStringList &files) {
  if (!m_refreshVersionControlEnabled) return;
  restoreLabel(rememberedNode());
  rememberNode(node);
  if (!node) return;
  const QString progress = tr("Refreshing...");

  if (auto *root = dynamic_cast<RkDirVersionControlRootNode *>(node)) {
    const QString folder = QString::fromStdWString(root->getLocalPath()) + "/";
    if (!VersionControl::isFolderUnderVersionControl(folder)) return;
    showProgressLabel(node, progress);
    startStatusQuery(node, folder, QStringList(), true);
    return;
  }

  const TFilePath p  = node->getPath();
  const bool isScene = isVcSceneNode(node);
  const QString folder = vcFolderText(p);
  if (isScene) {
    if (!TFileStatus(p).doesExist()) return;
  } else {
    if (!TFileStatus(p).doesExist()) {
      node->setIsUnderVersionControl(true);
      listMissingFolder(node);
      return;
    }
    node->setIsUnderVersionControl(VersionControl::isFolderUnderVersionControl(folder));
  }

  if (!files.isEmpty()) {
    showProgressLabel(node, progress);
    startStatusQuery(node, isScene ? p.getParentDir().getQString() : folder, files, true);
    return;
  }
  if (!node->isUnderVersionControl()) return;
  showProgressLabel(node, progress);
  node->setIsUnversioned(false);
  if (isScene)
    startStatusQuery(node, p.getParentDir().getQString(),
                     QStringList(p.withoutParentDir().getQString()), false);
  else
    startStatusQuery(node, folder, QStringList(), true);
}

void RkDirTreeView::onRefreshStatusDone(const QString &text) {
  RkDirVersionControlNode *node = answerNode();
  // A hidden view and a node gone from the model take nothing from the
  // answer, but the refresh is over: the label comes back and refreshing is
  // allowed again.
  if (!isVisible() || !node) {
    restoreLabel(node);
    endRunnerChain();
    return;
  }
  restoreLabel(node);
  const TFilePath p = node->getPath();
  if (p.isEmpty()) {
    endRunnerChain();
    return;
  }
  node->setExists(TFileStatus(p).doesExist());
  const QStringList levelFiles = node->refreshVersionControl(SVNStatusReader(text).getStatus());
  if (levelFiles.isEmpty()) {
    emit currentNodeChanged();
    refreshNodeIndex(node);
    endRunnerChain();
    return;
  }
  // The scene node's status ran in the scene's folder.
  checkPartialLock(isVcSceneNode(node) ? p.getParentDir().getQString() : p.getQString(),
                   levelFiles);
}

void RkDirTreeView::onRefreshStatusError(const QString &text) {
  RkDirVersionControlNode *node = answerNode();
  restoreLabel(node);
  endRunnerChain();
  // A folder the model no longer has failed for a reason nobody asked about.
  if (!isVisible() || !node) return;
  showRefreshError(text);
}

//-----------------------------------------------------------------------------
// Frame-range locks

void RkDirTreeView::checkPartialLock(const QString &workingDir, const QStringList &files) {
  RkDirVersionControlNode *node = answerNode();
  const TFilePath nodePath = m_isAnswering ? m_answering.nodePath : m_currentRefreshedPath;
  setNodeCredentials(node, workingDir);
  m_refreshVersionControlEnabled = false;
  QStringList args{"proplist", "--xml", "-v", "--"};
  for (const QString &file : files) args << VersionControlThread::pathArgument(file);
  queueRunnerCommand(PartialLockCommand, nodePath, node);
  m_thread.executeCommand(workingDir, "svn", args, true);
}

void RkDirTreeView::onCheckPartialLockDone(const QString &xmlResults) {
  RkDirVersionControlNode *node = answerNode();
  if (!node) {
    endRunnerChain();
    return;
  }
  const QList<SVNPartialLock> locks = SVNPartialLockReader(xmlResults).getPartialLock();
  const QString userName            = vcUserNameOf(node);
  const QString hostName            = TSystem::getHostName();
  for (const SVNPartialLock &lock : locks) {
    const SVNPartialLockInfo *mine = nullptr;
    for (const SVNPartialLockInfo &info : lock.m_partialLockList)
      if (info.m_userName == userName && info.m_hostName == hostName) {
        mine = &info;
        break;
      }
    SVNStatus s = node->getVersionControlStatus(lock.m_fileName);
    if (mine) {
      s.m_isPartialEdited = true;
      s.m_isPartialLocked = false;
      s.m_editFrom        = mine->m_from;
      s.m_editTo          = mine->m_to;
    } else {
      s.m_isPartialLocked = true;
      s.m_isPartialEdited = false;
    }
    node->insertVersionControlStatus(lock.m_fileName, s);
  }
  restoreLabel(node);
  refreshNodeIndex(node);
  emit currentNodeChanged();
  endRunnerChain();
}

void RkDirTreeView::onCheckPartialLockError(const QString &text) {
  endRunnerChain();
  showRefreshError(text);
}

//-----------------------------------------------------------------------------
// Missing folders

void RkDirTreeView::listMissingFolder(RkDirVersionControlNode *node) {
  RkDirVersionControlRootNode *root = node->getVersionControlRootNode();
  if (!root) return;
  setNodeCredentials(node, root->getPath().getQString());
  QString relativePath;
  const TFilePath rootPath = root->getPath();
  if (!rootPath.isEmpty() && rootPath.isAncestorOf(node->getPath())) {
    relativePath = (node->getPath() - rootPath).getQString();
    relativePath.replace('\\', '/');
  } else {
    relativePath = QString::fromStdWString(node->getName());
    for (RkDirModelNode *n = node->getParent(); n && n != root; n = n->getParent())
      relativePath = QString::fromStdWString(n->getName()) + "/" + relativePath;
  }
  showProgressLabel(node, tr("Refreshing..."));
  m_refreshVersionControlEnabled = false;
  listVersionControl(root, relativePath);
}

void RkDirTreeView::listVersionControl(RkDirVersionControlNode *lastExistingNode,
                                       const QString &relativePath) {
  if (!lastExistingNode) return;
  m_getSVNListRelativePath = relativePath;
  const QString folder     = lastExistingNode->getPath().getQString();
  setNodeCredentials(lastExistingNode, folder);
  queueRunnerCommand(InfoCommand, m_currentRefreshedPath, m_currentRefreshedNode);
  // A later listing must not change the path this one asks for.
  m_runnerCommands.last().relativePath = relativePath;
  m_thread.executeCommand(folder, "svn", {"info", "--xml"}, true);
}

void RkDirTreeView::onInfoDone(const QString &xmlResponse) {
  const QString url = SVNInfoReader(xmlResponse).getURL();
  RkDirVersionControlNode *node = answerNode();
  if (!node || url.isEmpty()) {
    restoreLabel(node);
    endRunnerChain();
    return;
  }
  const QString relativePath =
      m_isAnswering ? m_answering.relativePath : m_getSVNListRelativePath;
  const QString target = url + "/" + vcEncodedRelativePath(relativePath);
  // The missing folder is not on disk: the command runs in the nearest
  // folder above it that is, inside the same working copy.
  TFilePath folder = node->getPath();
  while (!folder.isEmpty() && !TFileStatus(folder).isDirectory()) {
    const TFilePath parent = folder.getParentDir();
    if (parent == folder) break;
    folder = parent;
  }
  setNodeCredentials(node, folder.getQString());
  const TFilePath nodePath = m_isAnswering ? m_answering.nodePath : m_currentRefreshedPath;
  queueRunnerCommand(ListCommand, nodePath, node);
  m_thread.executeCommand(folder.getQString(), "svn",
                          {"list", "--xml", "--", VersionControlThread::pathArgument(target)},
                          true);
}

void RkDirTreeView::onListDone(const QString &xmlResponse) {
  RkDirVersionControlNode *node = answerNode();
  if (!node) {
    endRunnerChain();
    return;
  }
  restoreLabel(node);
  for (const QString &name : SVNListReader(xmlResponse).getDirs()) {
    SVNStatus s;
    s.m_item = "missing";
    s.m_path = name;
    node->insertVersionControlStatus(name, s);
  }
  refreshNodeIndex(node);
  endRunnerChain();
}

//-----------------------------------------------------------------------------
// Checkout

void RkDirTreeView::onCheckOutDone(const QString &text) {
  Q_UNUSED(text);
  RkDirVersionControlNode *node = answerNode();
  restoreLabel(node);
  if (isVisible() && node) refreshNodeIndex(node);
  endRunnerChain();
  // The new working copy's status, unless another command is still on its way.
  if (m_refreshVersionControlEnabled) refreshCurrentVersionControlNode();
}

void RkDirTreeView::onCheckOutError(const QString &text) {
  restoreLabel(answerNode());
  endRunnerChain();
  showRefreshError(text);
}

//-----------------------------------------------------------------------------
// Commands on a node

void RkDirTreeView::updateVersionControl(RkDirVersionControlNode *node) {
  if (!node) return;
  VersionControl *vc = VersionControl::instance();
  if (auto *root = dynamic_cast<RkDirVersionControlRootNode *>(node)) {
    const QString localPath = QString::fromStdWString(root->getLocalPath());
    if (localPath.isEmpty() || !QFileInfo::exists(localPath)) {
      RkGui::warning(tr("The local path does not exist:") + " " + localPath);
      return;
    }
    setNodeCredentials(node, localPath);
    if (root->getChildCount() > 0) {
      vc->update(this, localPath + "/", QStringList(), 0, true, false, false);
      return;
    }
    // An empty working copy: its folders come one by one with Get later.
    m_refreshVersionControlEnabled = false;
    restoreLabel(rememberedNode());
    rememberNode(node);
    showProgressLabel(node, " Checkout...");
    const QString repository = QString::fromStdWString(root->getRepositoryPath());
    queueRunnerCommand(CheckoutCommand, node->getPath(), node);
    m_thread.executeCommand(localPath, "svn",
                            {"checkout", "--depth=empty", "--",
                             VersionControlThread::pathArgument(repository), "."},
                            true);
    return;
  }

  TFilePath p        = node->getPath();
  const bool isScene = isVcSceneNode(node);
  if (!isScene && TFileStatus(p).doesExist()) {
    setNodeCredentials(node, p.getQString());
    vc->update(this, p.getQString(), QStringList("."), 0, true, false, false);
    return;
  }
  QStringList collected;
  while (!p.isEmpty() && !TFileStatus(p).doesExist()) {
    collected.prepend(p.getQString());
    const TFilePath parent = p.getParentDir();
    if (parent == p) break;
    p = parent;
  }
  // The folder above the first existing one (for an existing scene, the
  // scene's folder); the entries are relative to it.
  const TFilePath workingFolder = p.getParentDir();
  const QDir workingDir(workingFolder.getQString());
  QStringList files;
  for (const QString &path : collected)
    files << QDir::toNativeSeparators(workingDir.relativeFilePath(path));
  files << QString::fromStdWString(node->getName());
  setNodeCredentials(node, workingFolder.getQString());
  vc->update(this, workingFolder.getQString(), files, 0, true, false, files.size() > 1);
}

void RkDirTreeView::putVersionControl(RkDirVersionControlNode *node) {
  if (!node) return;
  const TFilePath p  = node->getPath();
  const bool isScene = isVcSceneNode(node);
  VersionControl *vc = VersionControl::instance();
  if (node->isUnderVersionControl() && !isScene) {
    setNodeCredentials(node, p.getQString());
    QStringList files(".");
    if (auto *project = dynamic_cast<RkDirVersionControlProjectNode *>(node))
      files << project->getProjectPath().withoutParentDir().getQString();
    vc->commit(this, p.getQString(), files, true, 0);
    return;
  }
  setNodeCredentials(node, p.getParentDir().getQString());
  vc->commit(this, p.getParentDir().getQString(),
             QStringList(QString::fromStdWString(node->getName())), !isScene, 0);
}

void RkDirTreeView::deleteVersionControl(RkDirVersionControlNode *node) {
  if (!node) return;
  auto *parent = dynamic_cast<RkDirVersionControlNode *>(node->getParent());
  if (!parent) return;
  const QString folder = parent->getPath().getQString();
  const QString label  = QString::fromStdWString(node->getName());
  VersionControl *vc   = VersionControl::instance();
  if (isVcSceneNode(node)) {
    setNodeCredentials(node, folder);
    vc->deleteFiles(this, folder, QStringList(label), 0);
  } else if (node->getPath().getType().empty()) {
    setNodeCredentials(node, folder);
    vc->deleteFolder(this, folder, label);
  }
}

void RkDirTreeView::cleanupVersionControl(RkDirVersionControlNode *node) {
  if (!node || isVcSceneNode(node)) return;
  setNodeCredentials(node, node->getPath().getQString());
  VersionControl::instance()->cleanupFolder(this, node->getPath().getQString());
}

void RkDirTreeView::purgeVersionControl(RkDirVersionControlNode *node) {
  if (!node || isVcSceneNode(node)) return;
  setNodeCredentials(node, node->getPath().getQString());
  VersionControl::instance()->purgeFolder(this, node->getPath().getQString());
}

//-----------------------------------------------------------------------------
// Edit, Unlock, Revert on the current node

namespace {

// The folder and the entries of Edit, Unlock and Revert on a node: a scene
// with its icon, or a project's file with its scenes description. False when
// there is nothing to act on (a project node while no project is loaded).
bool vcLockTargets(RkDirVersionControlNode *node, QString &folder, QStringList &files,
                   int &count) {
  const TFilePath p = node->getPath();
  count             = 0;
  if (isVcSceneNode(node)) {
    folder = p.getParentDir().getQString();
    files << QString::fromStdWString(node->getName());
    const TFilePath icon = KravoScene::getIconPath(p);
    if (TFileStatus(icon).doesExist()) {
      files << QDir::toNativeSeparators(QDir(folder).relativeFilePath(icon.getQString()));
      count = 1;
    }
    return true;
  }
  TProjectManager *pm                      = TProjectManager::instance();
  const std::shared_ptr<TProject> project = pm->getCurrentProject();
  if (!project || !project->isLoaded()) return false;
  const TFilePath description =
      project->decode(project->getFolder(TProject::Scenes)) + TFilePath("scenes.xml");
  folder = p.getQString();
  files << pm->projectFolderToProjectPath(p).withoutParentDir().getQString()
        << QDir::toNativeSeparators(QDir(folder).relativeFilePath(description.getQString()));
  return true;
}

}  // namespace

void RkDirTreeView::editCurrentVersionControlNode() {
  onCurrentNodeLockTargets([](QWidget *view, const QString &folder, const QStringList &files,
                              int count) {
    VersionControl::instance()->lock(view, folder, files, count);
  });
}

void RkDirTreeView::unlockCurrentVersionControlNode() {
  onCurrentNodeLockTargets([](QWidget *view, const QString &folder, const QStringList &files,
                              int count) {
    VersionControl::instance()->unlock(view, folder, files, count);
  });
}

void RkDirTreeView::revertCurrentVersionControlNode() {
  onCurrentNodeLockTargets([](QWidget *view, const QString &folder, const QStringList &files,
                              int count) {
    VersionControl::instance()->revert(view, folder, files, false, count);
  });
}

void RkDirTreeView::onCurrentNodeLockTargets(
    const std::function<void(QWidget *, const QString &, const QStringList &, int)> &call) {
  auto *node = dynamic_cast<RkDirVersionControlNode *>(getCurrentNode());
  QString folder;
  QStringList files;
  int count = 0;
  if (!node || !vcLockTargets(node, folder, files, count)) return;
  // The credentials of the folder's own repository, never those a command
  // elsewhere set last.
  setNodeCredentials(node, folder);
  call(this, folder, files, count);
}

//-----------------------------------------------------------------------------
// The current node's commands

void RkDirTreeView::updateCurrentVersionControlNode() {
  updateVersionControl(dynamic_cast<RkDirVersionControlNode *>(getCurrentNode()));
}

void RkDirTreeView::putCurrentVersionControlNode() {
  putVersionControl(dynamic_cast<RkDirVersionControlNode *>(getCurrentNode()));
}

void RkDirTreeView::deleteCurrentVersionControlNode() {
  deleteVersionControl(dynamic_cast<RkDirVersionControlNode *>(getCurrentNode()));
}

void RkDirTreeView::refreshCurrentVersionControlNode() {
  auto *node = dynamic_cast<RkDirVersionControlNode *>(getCurrentNode());
  if (!node) return;
  m_refreshVersionControlEnabled = true;
  refreshVersionControl(node, QStringList());
}

void RkDirTreeView::cleanupCurrentVersionControlNode() {
  cleanupVersionControl(dynamic_cast<RkDirVersionControlNode *>(getCurrentNode()));
}

void RkDirTreeView::purgeCurrentVersionControlNode() {
  purgeVersionControl(dynamic_cast<RkDirVersionControlNode *>(getCurrentNode()));
}

//-----------------------------------------------------------------------------
// The status of one file

RkItemListModel::Status RkDirTreeView::getItemVersionControlStatus(RkDirVersionControlNode *node,
                                                                   const TFilePath &fp) {
  if (!node) return RkItemListModel::VC_None;
  const TFilePath folder = node->getPath();
  const QString name     = fp.withoutParentDir().getQString();
  const TFileStatus fileStatus(folder + TFilePath(name));
  const SVNStatus s = node->getVersionControlStatus(name);
  RkDirVersionControlRootNode *root = node->getVersionControlRootNode();
  const QString userName            = vcUserNameOf(node);

  if (!s.m_path.isEmpty() && s.m_path == name) {
    if (vcIsMissingRecord(s)) return RkItemListModel::VC_Missing;
    if (s.m_item == "unversioned") return RkItemListModel::VC_Unversioned;
    if (s.m_item == "modified" || s.m_item == "added") return RkItemListModel::VC_Modified;
    if (s.m_isPartialEdited) {
      const TFilePath sPath(s.m_path);
      const QString copy = vcFrameRangeCopyName(sPath.getWideName(), userName, s.m_editFrom,
                                                s.m_editTo, sPath.getType());
      return TFileStatus(folder + TFilePath(copy)).doesExist()
                 ? RkItemListModel::VC_PartialModified
                 : RkItemListModel::VC_PartialEdited;
    }
    if (s.m_isPartialLocked) return RkItemListModel::VC_PartialLocked;
    // Without a working copy's user (a working copy that is a project at
    // the top level), the user of the repository holding the folder.
    if (s.m_isLocked && (root || !userName.isEmpty())) {
      if (userName != s.m_lockOwner) return RkItemListModel::VC_Locked;
      if (TSystem::getHostName() != s.m_lockHostName) return RkItemListModel::VC_Locked;
      if (s.m_item == "normal" && s.m_repoStatus == "none") return RkItemListModel::VC_Edited;
    }
    if (s.m_item == "normal" && s.m_repoStatus == "modified") return RkItemListModel::VC_ToUpdate;
    if (!vcIsWritableByUser(fileStatus)) return RkItemListModel::VC_ReadOnly;
    return s.m_item == "normal" ? RkItemListModel::VC_ReadOnly : RkItemListModel::VC_None;
  }

  if (fp.getDots() != "..") return RkItemListModel::VC_None;

  // A numbered sequence is judged once per status answer: every paint of
  // its row asks again.
  int cached = 0;
  if (fp.getParentDir() == folder && node->getSequenceStatus(name, cached))
    return RkItemListModel::Status(cached);
  const RkItemListModel::Status status = sequenceVersionControlStatus(node, fp);
  if (fp.getParentDir() == folder) node->setSequenceStatus(name, int(status));
  return status;
}

RkItemListModel::Status RkDirTreeView::sequenceVersionControlStatus(RkDirVersionControlNode *node,
                                                                    const TFilePath &fp) {
  const TFilePath folder      = node->getPath();
  const QString userName      = vcUserNameOf(node);
  // Judged from its frame files, found by the anchored pattern ("walk..png"
  // never takes "walk_0001.png" nor "xwalk.12.pngx"), among the names of the
  // folder read once per answer.
  const TFilePath levelFolder = fp.getParentDir();
  const QString levelName     = QString::fromStdWString(fp.getWideName());
  const QString type          = QString::fromStdString(fp.getType());
  const QStringList frames =
      levelFolder == folder
          ? VersionControl::frameFiles(node->getFolderFileNames(), levelName, type)
          : VersionControl::frameFiles(levelFolder.getQString(), levelName, type);
  if (frames.isEmpty()) return RkItemListModel::VC_Missing;

  const int n = frames.size();
  int missing = 0, modified = 0, lockedByMe = 0, lockedByOthers = 0, unversioned = 0,
      readOnly = 0;
  int firstMine = 0, lastMine = 0;
  for (int i = 0; i < n; ++i) {
    const int number        = i + 1;
    const SVNStatus frame   = node->getVersionControlStatus(frames[i]);
    const TFileStatus frameStatus(folder + TFilePath(frames[i]));
    if (vcIsMissingRecord(frame))
      ++missing;
    else if (frame.m_item == "modified")
      ++modified;
    else if (frame.m_isLocked) {
      if (userName == frame.m_lockOwner) {
        ++lockedByMe;
        if (!firstMine) firstMine = number;
        lastMine = number;
      } else
        ++lockedByOthers;
    } else if (frame.m_item == "unversioned")
      ++unversioned;
    else if (frame.m_item == "normal" && frame.m_repoStatus == "modified")
      return RkItemListModel::VC_ToUpdate;
    else if (!vcIsWritableByUser(frameStatus) || frame.m_item == "normal")
      ++readOnly;
  }

  if (missing) return missing == n ? RkItemListModel::VC_Missing : RkItemListModel::VC_ToUpdate;
  if (unversioned) return RkItemListModel::VC_Unversioned;
  if (lockedByMe) {
    if (lockedByMe == n) return RkItemListModel::VC_Edited;
    if (modified) return RkItemListModel::VC_PartialModified;
    const QString copy = vcFrameRangeCopyName(fp.getWideName(), userName, unsigned(firstMine),
                                              unsigned(lastMine), fp.getType());
    const TFilePath hook = TXshSimpleLevel::getHookPath(levelFolder + TFilePath(copy));
    return TFileStatus(hook).doesExist() ? RkItemListModel::VC_PartialModified
                                         : RkItemListModel::VC_PartialEdited;
  }
  if (modified)
    return modified == n ? RkItemListModel::VC_Modified : RkItemListModel::VC_PartialModified;
  if (lockedByOthers)
    return lockedByOthers == n ? RkItemListModel::VC_Locked : RkItemListModel::VC_PartialLocked;
  return readOnly == n ? RkItemListModel::VC_ReadOnly : RkItemListModel::VC_None;
}
