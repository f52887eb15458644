// The folder model and its root: the top level of every folder tree.

#include "filebrowsermodel.h"

#include "iconutils.h"
#include "kravofolder.h"
#include "kravoscene.h"
#include "preferences.h"
#include "recentfiles.h"
#include "tapp.h"
#include "tfilestatus.h"
#include "tproject.h"
#include "tscenehandle.h"
#include "tsystem.h"
#include "versioncontrol.h"
#include "versioncontrolnodes.h"

#include <QBrush>
#include <QDir>
#include <QStandardPaths>

namespace {

// The home folder's sub-folder, or empty when there is none.
TFilePath homeSubFolderOfRoot(const QString &name) {
  QDir dir(QDir::homePath());
  if (!dir.cd(name)) return TFilePath();
  return TFilePath(dir.absolutePath());
}

int aliasPriorityOfRoot() {
  return Preferences::instance()->getIntValue(pathAliasPriority);
}

// A configured working copy holds the folder (or is it).
bool isUnderRepositoryOfRoot(const TFilePath &folder) {
  for (const SVNRepository &repo : VersionControl::instance()->getRepositories()) {
    const TFilePath local(repo.m_localPath);
    if (local.isEmpty()) continue;
    if (local == folder || local.isAncestorOf(folder)) return true;
  }
  return false;
}

// A working copy that is a project.
RkDirModelFileFolderNode *makeVersionControlProjectNodeOfRoot(RkDirModelNode *parent,
                                                              const std::wstring &label,
                                                              const TFilePath &folder) {
  return new RkDirVersionControlProjectNode(parent, label, folder);
}

// A working copy that is no project, with the repository's address and the
// credentials its commands run with.
RkDirModelFileFolderNode *makeVersionControlRootNodeOfRoot(RkDirModelNode *parent,
                                                           const SVNRepository &repo) {
  auto *node = new RkDirVersionControlRootNode(parent, repo.m_name.toStdWString(),
                                               TFilePath(repo.m_localPath));
  node->setPixmap(generateIconPixmap("projects_folder"));
  node->setRepositoryPath(repo.m_repoPath.toStdWString());
  node->setLocalPath(repo.m_localPath.toStdWString());
  node->setUserName(repo.m_username.toStdWString());
  node->setPassword(repo.m_password.toStdWString());
  return node;
}

}  // namespace

// ---------------------------------------------------------------------------

RkDirModelRootNode::RkDirModelRootNode()
    : RkDirModelNode(nullptr, L"Root") {
  m_nodeType = "Root";
}

RkDirModelRootNode::~RkDirModelRootNode() {
  // Hidden, the scene-folder entry is in no child list: the root owns it.
  if (m_sceneFolderNode && m_sceneFolderNode->getRow() < 0) delete m_sceneFolderNode;
}

std::vector<std::pair<std::wstring, TFilePath>> RkDirModelRootNode::readProjectRoots() {
  std::vector<std::pair<std::wstring, TFilePath>> roots;
  const QString text = Preferences::instance()->getStringValue(defaultProjectPath);
  if (text.isEmpty()) return roots;
  const QStringList parts = text.split(";", Qt::SkipEmptyParts);
  for (const QString &part : parts) {
    const TFilePath folder(part);
    if (!TFileStatus(folder).isDirectory()) continue;
    std::wstring label = L"Projects";
    if (parts.size() > 1) label += L" (" + folder.withoutParentDir().getWideString() + L")";
    roots.emplace_back(label, folder);
  }
  return roots;
}

void RkDirModelRootNode::makeFirstBuild() {
  m_childrenValid = true;

  m_myComputerNode = new RkDirModelMyComputerNode(this);
  addChild(m_myComputerNode);

  auto addSpecial = [this](const wchar_t *label, const TFilePath &folder, const char *icon) {
    auto *node = new RkDirModelSpecialFileFolderNode(this, label, folder);
    node->setPixmap(generateIconPixmap(icon));
    m_specialNodes.push_back(node);
    addChild(node);
  };

  addSpecial(L"My Documents", homeSubFolderOfRoot("Documents"), "my_documents");

  TFilePath desktop(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
  if (desktop.isEmpty()) desktop = homeSubFolderOfRoot("Desktop");
  addSpecial(L"Desktop", desktop, "desktop");

  const QStringList downloads = QStandardPaths::standardLocations(QStandardPaths::DownloadLocation);
  addSpecial(L"Downloads", downloads.isEmpty() ? TFilePath() : TFilePath(downloads.first()),
             "downloads");

  auto *stuff = new RkDirModelStuffFolderNode(this);
  const int stuffCount = stuff->getChildCount();
  for (int i = 0; i < stuffCount; ++i)
    m_specialNodes.push_back(static_cast<RkDirModelSpecialFileFolderNode *>(stuff->getChild(i)));
  addChild(stuff);

  addSpecial(L"Favorites", KravoFolder::getMyFavoritesFolder(), "favorites");

  addChild(new RkDirModelHistoryNode(this));

  for (const auto &root : readProjectRoots()) {
    auto *node = new RkDirModelSpecialFileFolderNode(this, root.first, root.second);
    node->setPixmap(generateIconPixmap("projects_folder"));
    m_projectDirNodes.push_back(node);
    addChild(node);
  }

  const QList<SVNRepository> repositories = VersionControl::instance()->getRepositories();
  TProjectManager *pm                     = TProjectManager::instance();
  // Working copies that are no project first, then those that are.
  for (const SVNRepository &repo : repositories) {
    const TFilePath local(repo.m_localPath);
    if (pm->isProject(local)) continue;
    RkDirModelFileFolderNode *node = makeVersionControlRootNodeOfRoot(this, repo);
    m_versionControlNodes.push_back(node);
    addChild(node);
  }
  for (const SVNRepository &repo : repositories) {
    const TFilePath local(repo.m_localPath);
    if (!pm->isProject(local)) continue;
    RkDirModelFileFolderNode *node =
        makeVersionControlProjectNodeOfRoot(this, repo.m_name.toStdWString(), local);
    m_versionControlNodes.push_back(node);
    m_projectPaths.insert(local);
    addChild(node);
  }

  const TFilePath sandbox = pm->getSandboxProjectFolder();
  m_projectPaths.insert(sandbox);
  m_sandboxProjectNode = new RkDirModelProjectNode(this, sandbox);
  m_projectNodes.push_back(m_sandboxProjectNode);
  addChild(m_sandboxProjectNode);

  m_sceneFolderNode = new RkDirModelSceneFolderNode(this, L"Scene Folder", TFilePath());
  m_sceneFolderNode->setPixmap(QPixmap(":Resources/clapboard.png"));
}

void RkDirModelRootNode::appendProject(const TFilePath &folder, bool isCurrentProject) {
  const int row = int(m_children.size());
  if (m_model) m_model->beginInsertRows(QModelIndex(), row, row);
  if (isUnderRepositoryOfRoot(folder)) {
    addChild(makeVersionControlProjectNodeOfRoot(this, folder.getWideName(), folder));
  } else {
    auto *node = new RkDirModelProjectNode(this, folder);
    if (isCurrentProject)
      m_currentProjectNode = node;
    else
      m_projectNodes.push_back(node);
    addChild(node);
  }
  m_projectPaths.insert(folder);
  if (m_model) m_model->endInsertRows();
}

void RkDirModelRootNode::refreshChildren() {
  if (m_children.empty() && !m_childrenValid) {
    makeFirstBuild();
    return;
  }
  m_childrenValid = true;
  TProjectManager *pm = TProjectManager::instance();
  for (const QString &entry : RecentFiles::instance()->getFilesNameList(RecentFiles::Project)) {
    const TFilePath folder(entry);
    if (folder.isEmpty() || !TSystem::doesExistFileOrLevel(folder)) continue;
    if (m_projectPaths.count(folder) || !pm->isProject(folder)) continue;
    appendProject(folder, false);
  }
  const TFilePath current = pm->getCurrentProjectPath().getParentDir();
  if (!current.isEmpty() && !m_projectPaths.count(current)) {
    appendProject(current, true);
    // Shown here too, under the alias priority as everywhere else.
    updateSceneFolderNodeVisibility(aliasPriorityOfRoot() == Preferences::ProjectFolderOnly);
  }
}

void RkDirModelRootNode::refreshDefaultProjectPath() {
  const int first = 7;
  if (!m_projectDirNodes.empty()) {
    removeChildren(first, int(m_projectDirNodes.size()));
    m_projectDirNodes.clear();
  }
  int k = 0;
  for (const auto &root : readProjectRoots()) {
    auto *node = new RkDirModelSpecialFileFolderNode(this, root.first, root.second);
    node->setPixmap(generateIconPixmap("projects_folder"));
    insertChild(first + k, node);
    m_projectDirNodes.push_back(node);
    ++k;
  }
}

void RkDirModelRootNode::add(std::wstring name, const TFilePath &path) {
  addChild(new RkDirModelFileFolderNode(this, std::move(name), path));
}

RkDirModelNode *RkDirModelRootNode::getNodeByPath(const TFilePath &path) {
  if (path.isEmpty()) return nullptr;
  if (!m_childrenValid) refreshChildren();
  const int priority = aliasPriorityOfRoot();
  auto searchChildren = [&path](RkDirModelNode *node) -> RkDirModelNode * {
    const int count = node->getChildCount();
    for (int i = 0; i < count; ++i)
      if (RkDirModelNode *found = node->getChild(i)->getNodeByPath(path)) return found;
    return nullptr;
  };
  const bool sceneHasFolder = m_sceneFolderNode && !m_sceneFolderNode->getPath().isEmpty();

  if (priority == Preferences::SceneFolderAlias && sceneHasFolder)
    if (RkDirModelNode *node = m_sceneFolderNode->getNodeByPath(path)) return node;

  for (RkDirModelProjectNode *project : m_projectNodes) {
    if (project->getPath() == path) return project;
    if (RkDirModelNode *node = project->getNodeByPath(path)) return node;
    if (project->isCurrent())
      if (RkDirModelNode *node = searchChildren(project)) return node;
  }

  for (RkDirModelFileFolderNode *node : m_versionControlNodes)
    if (RkDirModelNode *found = node->getNodeByPath(path)) return found;

  if (!m_projectPaths.empty() && m_currentProjectNode && m_currentProjectNode->getPath() == path)
    return m_currentProjectNode;

  if (m_sandboxProjectNode) {
    if (m_sandboxProjectNode->getPath() == path) return m_sandboxProjectNode;
    if (RkDirModelNode *node = searchChildren(m_sandboxProjectNode)) return node;
  }

  if (priority == Preferences::ProjectFolderAliases && sceneHasFolder)
    if (RkDirModelNode *node = m_sceneFolderNode->getNodeByPath(path)) return node;

  for (RkDirModelSpecialFileFolderNode *node : m_specialNodes)
    if (RkDirModelNode *found = node->getNodeByPath(path)) return found;
  for (RkDirModelSpecialFileFolderNode *node : m_projectDirNodes)
    if (RkDirModelNode *found = node->getNodeByPath(path)) return found;

  if (m_myComputerNode)
    if (RkDirModelNode *node = searchChildren(m_myComputerNode)) return node;

  if (m_networkNode) {
    const QString text = path.getQString();
    if (!text.startsWith("\\\\") && !text.startsWith("//")) return nullptr;
    if (RkDirModelNode *node = searchChildren(m_networkNode)) return node;
    if (QDir(text).exists()) return m_networkNode->createNetworkFolderNode(path);
  }
  return nullptr;
}

void RkDirModelRootNode::setSceneLocation(const TFilePath &folder) {
  if (!m_sceneFolderNode || folder == m_sceneFolderNode->getPath()) return;
  // The old folder's nodes go; views of a shown entry learn of it as a
  // layout change.
  if (m_model && m_sceneFolderNode->getRow() >= 0) emit m_model->layoutAboutToBeChanged();
  m_sceneFolderNode->setPath(folder);
  m_sceneFolderNode->refreshChildren();
  if (m_model && m_sceneFolderNode->getRow() >= 0) {
    // Indexes of the vanished subtree must not outlive it.
    m_model->updatePersistentIndexes();
    emit m_model->layoutChanged();
  }
  if (aliasPriorityOfRoot() != Preferences::ProjectFolderOnly)
    updateSceneFolderNodeVisibility(false);
}

void RkDirModelRootNode::updateSceneFolderNodeVisibility(bool forceHide) {
  if (!m_sceneFolderNode) return;
  const bool shown = m_sceneFolderNode->getRow() >= 0;
  if (!forceHide && !m_sceneFolderNode->getPath().isEmpty()) {
    if (shown) return;
    const int row = int(m_children.size());
    if (m_model) m_model->beginInsertRows(QModelIndex(), row, row);
    addChild(m_sceneFolderNode);
    if (m_model) m_model->endInsertRows();
    return;
  }
  if (!shown) return;
  const int row = m_sceneFolderNode->getRow();
  if (m_model) m_model->beginRemoveRows(QModelIndex(), row, row);
  m_children.erase(m_children.begin() + row);
  for (int i = row; i < int(m_children.size()); ++i) m_children[i]->setRow(i);
  m_sceneFolderNode->setRow(-1);
  if (m_model) m_model->endRemoveRows();
}

// ---------------------------------------------------------------------------

RkDirModel *RkDirModel::instance() {
  static RkDirModel model;
  return &model;
}

RkDirModel::RkDirModel()
    : QAbstractItemModel(nullptr) {
  // Made first, so it outlives the model, whose destructor leaves it.
  FolderListenerManager::instance();
  auto *root    = new RkDirModelRootNode();
  root->m_model = this;
  m_root        = root;
  m_root->refreshChildren();
  TSceneHandle *sceneHandle = TApp::instance()->getCurrentScene();
  if (connect(sceneHandle, &TSceneHandle::sceneSwitched, this, &RkDirModel::onSceneSwitched) &&
      connect(sceneHandle, &TSceneHandle::nameSceneChanged, this, &RkDirModel::onSceneSwitched))
    connect(sceneHandle, &TSceneHandle::preferenceChanged, this, &RkDirModel::onPreferenceChanged);
  onSceneSwitched();
}

RkDirModel::~RkDirModel() {
  FolderListenerManager::instance()->removeListener(this);
  delete m_root;
}

RkDirModelNode *RkDirModel::getNode(const QModelIndex &index) const {
  return index.isValid() ? static_cast<RkDirModelNode *>(index.internalPointer()) : m_root;
}

QModelIndex RkDirModel::getIndexByNode(RkDirModelNode *node) const {
  if (!node || node == m_root) return QModelIndex();
  // A node under a hidden entry (the scene folder's) is in no view.
  for (RkDirModelNode *n = node; n && n != m_root; n = n->getParent())
    if (n->getRow() < 0) return QModelIndex();
  return createIndex(node->getRow(), 0, node);
}

QModelIndex RkDirModel::index(int row, int column, const QModelIndex &parent) const {
  if (column != 0) return QModelIndex();
  RkDirModelNode *node = getNode(parent);
  if (!node || row < 0 || row >= node->getChildCount()) return QModelIndex();
  return createIndex(row, 0, node->getChild(row));
}

QModelIndex RkDirModel::parent(const QModelIndex &index) const {
  if (!index.isValid()) return QModelIndex();
  RkDirModelNode *node = getNode(index);
  if (!node) return QModelIndex();
  RkDirModelNode *parentNode = node->getParent();
  if (!parentNode || parentNode == m_root || parentNode->getRow() < 0) return QModelIndex();
  return createIndex(parentNode->getRow(), 0, parentNode);
}

int RkDirModel::rowCount(const QModelIndex &parent) const {
  if (parent.column() > 0) return 0;
  RkDirModelNode *node = getNode(parent);
  return node ? node->getChildCount() : 0;
}

bool RkDirModel::hasChildren(const QModelIndex &parent) const {
  RkDirModelNode *node = getNode(parent);
  return node && node->hasChildren();
}

QVariant RkDirModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid()) return QVariant();
  RkDirModelNode *node = getNode(index);
  if (!node) return QVariant();
  switch (role) {
  case Qt::DisplayRole:
  case Qt::EditRole:
    return QString::fromStdWString(node->getName());
  case Qt::ForegroundRole:
    if (!node->isRenameEnabled()) return QBrush(Qt::blue);
    return QVariant();
  default:
    return QVariant();
  }
}

Qt::ItemFlags RkDirModel::flags(const QModelIndex &index) const {
  Qt::ItemFlags result = QAbstractItemModel::flags(index);
  if (index.isValid()) {
    RkDirModelNode *node = getNode(index);
    if (node && node->isRenameEnabled()) result |= Qt::ItemIsEditable;
  }
  return result;
}

bool RkDirModel::setData(const QModelIndex &index, const QVariant &value, int) {
  if (!index.isValid()) return false;
  RkDirModelNode *node = getNode(index);
  if (!node || !node->isRenameEnabled()) return false;
  const QString text = value.toString();
  if (text.isEmpty()) return false;
  if (!node->setName(text.toStdWString())) return false;
  emit dataChanged(index, index);
  // Other entries showing the same folder (under Desktop and under the
  // disk) learn of the new name at once; this node is kept by its name.
  if (auto *folder = dynamic_cast<RkDirModelFileFolderNode *>(node))
    refreshFolder(folder->getPath().getParentDir());
  return true;
}

bool RkDirModel::removeRows(int row, int count, const QModelIndex &parent) {
  if (!parent.isValid()) return false;
  RkDirModelNode *node = getNode(parent);
  if (!node || count <= 0 || row < 0 || row + count > node->getChildCount()) return false;
  // The stuff folder's places are fixed entries the root looks through.
  if (dynamic_cast<RkDirModelStuffFolderNode *>(node)) return false;
  beginRemoveRows(parent, row, row + count - 1);
  node->removeChildren(row, count);
  endRemoveRows();
  return true;
}

QModelIndex RkDirModel::getIndexByPath(const TFilePath &path) const {
  return getIndexByNode(m_root ? m_root->getNodeByPath(path) : nullptr);
}

QModelIndex RkDirModel::getCurrentProjectIndex() const {
  return getIndexByPath(TProjectManager::instance()->getCurrentProjectPath().getParentDir());
}

QModelIndex RkDirModel::childByName(const QModelIndex &parent, const std::wstring &name) const {
  if (!parent.isValid()) return QModelIndex();
  RkDirModelNode *node = getNode(parent);
  if (!node) return QModelIndex();
  const int row = node->rowByName(name);
  if (row < 0 || row >= node->getChildCount()) return QModelIndex();
  return index(row, 0, parent);
}

TFilePath RkDirModel::getPath(const QModelIndex &index) const {
  if (!index.isValid()) return TFilePath();
  auto *folder = dynamic_cast<RkDirModelFileFolderNode *>(getNode(index));
  return folder ? folder->getPath() : TFilePath();
}

void RkDirModel::updatePersistentIndexes() {
  // Persistent indexes of nodes that a rebuild deleted would dangle: each
  // one either still names a node of the tree (kept, its row brought up to
  // date) or goes invalid. Dead nodes are never touched, only compared.
  const QModelIndexList persistent = persistentIndexList();
  if (persistent.isEmpty()) return;
  std::set<RkDirModelNode *> alive;
  std::vector<RkDirModelNode *> stack{m_root};
  while (!stack.empty()) {
    RkDirModelNode *n = stack.back();
    stack.pop_back();
    alive.insert(n);
    if (!n->areChildrenValid()) continue;
    for (int i = 0; i < n->getChildCount(); ++i) stack.push_back(n->getChild(i));
  }
  QModelIndexList from, to;
  for (const QModelIndex &index : persistent) {
    auto *n = static_cast<RkDirModelNode *>(index.internalPointer());
    const bool kept = alive.count(n) && n->getRow() >= 0;
    if (kept && n->getRow() == index.row()) continue;
    from << index;
    to << (kept ? createIndex(n->getRow(), 0, n) : QModelIndex());
  }
  if (!from.isEmpty()) changePersistentIndexList(from, to);
}

void RkDirModel::refresh(const QModelIndex &index) {
  if (!index.isValid()) return;
  RkDirModelNode *node = getNode(index);
  if (!node) return;
  emit layoutAboutToBeChanged();
  node->refreshChildren();
  updatePersistentIndexes();
  emit layoutChanged();
}

void RkDirModel::refreshFolder(const TFilePath &folder, const QModelIndex &from) {
  RkDirModelNode *node = getNode(from);
  if (!node) return;
  if (node->isFolder(folder)) {
    refresh(from);
    return;
  }
  if (!node->areChildrenValid()) return;
  for (int i = 0; i < node->getChildCount(); ++i) refreshFolder(folder, index(i, 0, from));
}

void RkDirModel::refreshFolderChild(const QModelIndex &i) {
  RkDirModelNode *node = getNode(i);
  if (!node || !node->areChildrenValid()) return;
  if (node->isFolder() || dynamic_cast<RkDirModelMyComputerNode *>(node)) refresh(i);
  for (int row = 0; row < node->getChildCount(); ++row) refreshFolderChild(index(row, 0, i));
}

void RkDirModel::onFolderChanged(const TFilePath &folder) { refreshFolder(folder); }

void RkDirModel::forceRefresh() { onSceneSwitched(); }

void RkDirModel::onSceneSwitched() {
  auto *root = dynamic_cast<RkDirModelRootNode *>(m_root);
  if (!root) return;
  KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
  if (!scene) return;
  const int known = root->getProjectPathsSize();
  // New top-level entries are announced to the views as inserted rows.
  root->refreshChildren();
  if (root->getProjectPathsSize() != known) {
    refresh(getCurrentProjectIndex());
    emit projectAdded();
  }
  TFilePath sceneFolder;
  if (!scene->isUntitled())
    sceneFolder = scene->decodeFilePath(scene->getScenePath()).getParentDir();
  root->setSceneLocation(sceneFolder);
}

void RkDirModel::onPreferenceChanged(const QString &name) {
  auto *root = dynamic_cast<RkDirModelRootNode *>(m_root);
  if (!root) return;
  if (name == "PathAliasPriority") {
    root->updateSceneFolderNodeVisibility(aliasPriorityOfRoot() ==
                                          Preferences::ProjectFolderOnly);
  } else if (name == "DefaultProjectPath") {
    emit layoutAboutToBeChanged();
    root->refreshDefaultProjectPath();
    updatePersistentIndexes();
    emit layoutChanged();
  }
}
