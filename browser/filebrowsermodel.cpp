// The nodes of the folder tree.

#include "filebrowsermodel.h"

#include "filebrowser.h"
#include "filenamecheck.h"
#include "history.h"
#include "iconutils.h"
#include "iocommand.h"
#include "kravofolder.h"
#include "recentfiles.h"
#include "texception.h"
#include "tfilestatus.h"
#include "tproject.h"
#include "tsystem.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QIcon>

#include <algorithm>

QPixmap dirNodePicture(const char *iconName) {
  return generateIconPixmap(iconName, 1.0, QSize(), Qt::IgnoreAspectRatio, true);
}

namespace {

// Pictures of the named icon at 16 x 16, the same open and closed.
QPixmap dirNodeIcon16(const char *name) {
  return createQIcon(name).pixmap(16, 16, QIcon::Normal, QIcon::Off);
}

const QPixmap &dirNodeFolderPixmap(bool isOpen) {
  static const QPixmap open   = dirNodePicture("folder_on");
  static const QPixmap closed = dirNodePicture("folder");
  return isOpen ? open : closed;
}

}  // namespace

// ---------------------------------------------------------------------------

RkDirModelNode::RkDirModelNode(RkDirModelNode *parent, std::wstring name)
    : m_parent(parent), m_name(std::move(name)) {}

RkDirModelNode::~RkDirModelNode() {
  for (RkDirModelNode *child : m_children) delete child;
}

bool RkDirModelNode::setName(std::wstring) { return false; }

void RkDirModelNode::visualizeContent(FileBrowser *browser) {
  // A place without files of its own ("My Computer") shows none, never the
  // list of the folder shown before.
  if (browser) browser->showNoFolder();
}

QPixmap RkDirModelNode::getPixmap(bool) const { return QPixmap(); }

bool RkDirModelNode::hasChildren() {
  return !m_childrenValid || !m_children.empty();
}

int RkDirModelNode::rowByName(const std::wstring &) const { return -1; }

bool RkDirModelNode::isFolder(const TFilePath &) const { return false; }

bool RkDirModelNode::isFolder() const { return false; }

RkDirModelNode *RkDirModelNode::getNodeByPath(const TFilePath &) { return nullptr; }

RkDirVersionControlRootNode *RkDirModelNode::getVersionControlRootNode() { return nullptr; }

int RkDirModelNode::getChildCount() {
  if (!m_childrenValid) refreshChildren();
  return int(m_children.size());
}

RkDirModelNode *RkDirModelNode::getChild(int row) {
  if (!m_childrenValid) refreshChildren();
  if (row < 0 || row >= int(m_children.size())) return nullptr;
  return m_children[row];
}

void RkDirModelNode::addChild(RkDirModelNode *child) {
  child->setRow(int(m_children.size()));
  m_children.push_back(child);
}

void RkDirModelNode::insertChild(int row, RkDirModelNode *child) {
  row = std::max(0, std::min(row, int(m_children.size())));
  m_children.insert(m_children.begin() + row, child);
  for (int i = row; i < int(m_children.size()); ++i) m_children[i]->setRow(i);
}

void RkDirModelNode::removeChildren(int row, int count) {
  const int size = int(m_children.size());
  if (row < 0 || count <= 0 || row >= size) return;
  const int end = std::min(size, row + count);
  for (int i = row; i < end; ++i) delete m_children[i];
  m_children.erase(m_children.begin() + row, m_children.begin() + end);
  for (int i = 0; i < int(m_children.size()); ++i) m_children[i]->setRow(i);
}

void RkDirModelNode::setTemporaryName(const std::wstring &name) {
  m_oldName = m_name;
  m_name    = name;
}

void RkDirModelNode::restoreName() {
  if (m_oldName.empty()) return;
  m_name = m_oldName;
  m_oldName.clear();
}

// ---------------------------------------------------------------------------

RkDirModelFileFolderNode::RkDirModelFileFolderNode(RkDirModelNode *parent, std::wstring name,
                                                   const TFilePath &path)
    : RkDirModelNode(parent, std::move(name)), m_path(path) {
  m_nodeType = "FileFolder";
}

RkDirModelFileFolderNode::RkDirModelFileFolderNode(RkDirModelNode *parent, const TFilePath &path)
    : RkDirModelFileFolderNode(parent, path.withoutParentDir().getWideString(), path) {}

bool RkDirModelFileFolderNode::setName(std::wstring newName) {
  if (isSpaceString(QString::fromStdWString(newName))) return true;
  // A typed name renames this folder in place; it never moves it elsewhere.
  if (!isPlainFileName_message(QString::fromStdWString(newName))) return false;
  const TFilePath oldPath = m_path;
  const TFilePath newPath = m_path.getParentDir() + TFilePath(newName);
  if (newPath == oldPath) return false;
  // Never onto an entry that is there already: the core's rename would
  // replace an empty folder (or a file) with this one.
  const QFileInfo target(newPath.getQString());
  if (target.exists() || target.isSymLink()) return false;
  try {
    TSystem::renameFile(newPath, oldPath, false);
  } catch (...) {
    return false;
  }
  m_path = newPath;
  m_name = newName;
  m_oldName.clear();
  // The kept children move with the folder at once.
  rebaseChildren(oldPath, newPath);
  return true;
}

void RkDirModelFileFolderNode::rebaseChildren(const TFilePath &oldPath,
                                              const TFilePath &newPath) {
  for (RkDirModelNode *child : m_children) {
    auto *folder = dynamic_cast<RkDirModelFileFolderNode *>(child);
    if (!folder) continue;
    // Alias folders of a project may lie elsewhere: only paths inside move.
    if (oldPath.isAncestorOf(folder->m_path)) {
      const TFilePath rel = folder->m_path - oldPath;
      folder->m_path      = newPath + rel;
    }
    folder->rebaseChildren(oldPath, newPath);
  }
}

void RkDirModelFileFolderNode::visualizeContent(FileBrowser *browser) {
  if (browser) browser->setFolder(m_path, false, false, false);
}

QPixmap RkDirModelFileFolderNode::getPixmap(bool isOpen) const { return dirNodeFolderPixmap(isOpen); }

void RkDirModelFileFolderNode::refreshChildren() {
  m_childrenValid = true;
  std::vector<std::wstring> names;
  getChildrenNames(names);
  std::vector<RkDirModelNode *> old;
  old.swap(m_children);
  for (const std::wstring &name : names) {
    auto it = std::find_if(old.begin(), old.end(),
                           [&name](RkDirModelNode *node) { return node->getName() == name; });
    if (it != old.end()) {
      RkDirModelNode *kept = *it;
      old.erase(it);
      addChild(kept);
      continue;
    }
    RkDirModelNode *child = makeChild(name);
    if (!child) continue;
    if (auto *folder = dynamic_cast<RkDirModelFileFolderNode *>(child))
      folder->setPeeking(m_peeks);
    addChild(child);
  }
  for (RkDirModelNode *node : old) delete node;
  m_hasChildren = !m_children.empty();
}

bool RkDirModelFileFolderNode::hasChildren() {
  if (m_childrenValid) return m_hasChildren;
  if (!m_peeks) return true;
  if (m_path.isEmpty()) return false;
  QDirIterator it(m_path.getQString(), QDir::AllDirs | QDir::NoDotAndDotDot);
  return it.hasNext();
}

int RkDirModelFileFolderNode::rowByName(const std::wstring &name) const {
  std::vector<std::wstring> names;
  getChildrenNames(names);
  auto it = std::find(names.begin(), names.end(), name);
  return it == names.end() ? -1 : int(it - names.begin());
}

bool RkDirModelFileFolderNode::isFolder(const TFilePath &path) const { return path == m_path; }

bool RkDirModelFileFolderNode::isFolder() const { return !m_path.isEmpty(); }

RkDirModelNode *RkDirModelFileFolderNode::getNodeByPath(const TFilePath &path) {
  if (path == m_path) return this;
  if (m_path.isEmpty() || !m_path.isAncestorOf(path)) return nullptr;
  const int count = getChildCount();
  for (int i = 0; i < count; ++i)
    if (RkDirModelNode *node = getChild(i)->getNodeByPath(path)) return node;
  return nullptr;
}

void RkDirModelFileFolderNode::getChildrenNames(std::vector<std::wstring> &names) const {
  if (m_path.isEmpty()) return;
  const TFileStatus status(m_path);
  if (!status.isDirectory() || status.isLink()) return;
  QStringList list;
  try {
    TSystem::readDirectory_DirItems(list, m_path);
  } catch (...) {
    return;
  }
  for (const QString &name : list) names.push_back(name.toStdWString());
}

RkDirModelNode *RkDirModelFileFolderNode::makeChild(std::wstring name) {
  return createNode(this, m_path + TFilePath(name));
}

RkDirModelFileFolderNode *RkDirModelFileFolderNode::createNode(RkDirModelNode *parent,
                                                               const TFilePath &path) {
  if (TProjectManager::instance()->isProject(path)) return new RkDirModelProjectNode(parent, path);
  auto *node = new RkDirModelFileFolderNode(parent, path);
  node->enableRename(path.getWideName().find(L"_files") == std::wstring::npos);
  return node;
}

bool RkDirModelFileFolderNode::exists() {
  if (m_existsChecked) return m_exists;
  if (!m_peeks) return true;
  m_exists        = TFileStatus(m_path).doesExist();
  m_existsChecked = true;
  return m_exists;
}

// ---------------------------------------------------------------------------

RkDirModelSpecialFileFolderNode::RkDirModelSpecialFileFolderNode(RkDirModelNode *parent,
                                                                 std::wstring name,
                                                                 const TFilePath &path)
    : RkDirModelFileFolderNode(parent, std::move(name), path) {}

QPixmap RkDirModelSpecialFileFolderNode::getPixmap(bool) const { return m_pixmap; }

RkDirModelSceneFolderNode::RkDirModelSceneFolderNode(RkDirModelNode *parent, std::wstring name,
                                                     const TFilePath &path)
    : RkDirModelSpecialFileFolderNode(parent, std::move(name), path) {}

QPixmap RkDirModelSceneFolderNode::getPixmap(bool) const { return m_pixmap; }

void RkDirModelSceneFolderNode::setPath(const TFilePath &path) {
  if (path == m_path) return;
  // The children were the old folder's: a sub-folder of the same name in
  // the new one is another folder, so none is kept.
  removeChildren(0, int(m_children.size()));
  m_childrenValid = false;
  m_hasChildren   = false;
  m_path          = path;
  m_existsChecked = false;
  m_exists        = true;
}

// ---------------------------------------------------------------------------

RkDirModelProjectNode::RkDirModelProjectNode(RkDirModelNode *parent,
                                             const TFilePath &projectFolder)
    : RkDirModelFileFolderNode(parent, projectFolder) {
  m_nodeType = "Project";
}

QPixmap RkDirModelProjectNode::getPixmap(bool isOpen) const {
  static const QPixmap open   = dirNodePicture("folder_project_on");
  static const QPixmap closed = dirNodePicture("folder_project");
  return isOpen ? open : closed;
}

namespace {

// The project of the folder, or null when its file cannot be read.
std::unique_ptr<TProject> loadProjectOfDirNode(const TFilePath &projectPath) {
  auto project = std::make_unique<TProject>();
  try {
    project->load(projectPath);
  } catch (...) {
    return nullptr;
  }
  return project;
}

}  // namespace

TFilePath DirProjectFolders::projectPath(const TFilePath &projectFolder) {
  return TProjectManager::instance()->projectFolderToProjectPath(projectFolder);
}

bool DirProjectFolders::isCurrent(const TFilePath &projectFolder) {
  return TProjectManager::instance()->getCurrentProjectPath().getParentDir() == projectFolder;
}

void DirProjectFolders::markProjectFolders(const std::vector<RkDirModelNode *> &children,
                                           const TFilePath &projectFolder) {
  const std::unique_ptr<TProject> project = loadProjectOfDirNode(projectPath(projectFolder));
  for (RkDirModelNode *child : children) {
    auto *folder = dynamic_cast<RkDirModelFileFolderNode *>(child);
    if (!folder) continue;
    folder->setIsProjectFolder(project && project->getFolderIndexFromPath(folder->getPath()) >= 0);
  }
}

void DirProjectFolders::appendAliasNames(std::vector<std::wstring> &names,
                                         const TFilePath &projectFolder) {
  const std::unique_ptr<TProject> project = loadProjectOfDirNode(projectPath(projectFolder));
  if (!project) return;
  for (int i = 0; i < project->getFolderCount(); ++i) {
    if (project->getFolder(i).isAbsolute() && project->isConstantFolder(i))
      names.push_back(L"+" + QString::fromStdString(project->getFolderName(i)).toStdWString());
  }
}

TFilePath DirProjectFolders::aliasFolder(const TFilePath &projectFolder,
                                         const std::wstring &alias) {
  if (alias.size() < 2 || alias[0] != L'+') return TFilePath();
  const std::unique_ptr<TProject> project = loadProjectOfDirNode(projectPath(projectFolder));
  if (!project) return TFilePath();
  return project->getFolder(QString::fromStdWString(alias.substr(1)).toStdString(), false);
}

void RkDirModelProjectNode::refreshChildren() {
  RkDirModelFileFolderNode::refreshChildren();
  DirProjectFolders::markProjectFolders(m_children, m_path);
}

void RkDirModelProjectNode::getChildrenNames(std::vector<std::wstring> &names) const {
  RkDirModelFileFolderNode::getChildrenNames(names);
  DirProjectFolders::appendAliasNames(names, m_path);
}

RkDirModelNode *RkDirModelProjectNode::makeChild(std::wstring name) {
  if (!name.empty() && name[0] == L'+') {
    const TFilePath folder = DirProjectFolders::aliasFolder(m_path, name);
    if (folder.isEmpty()) return nullptr;
    return new RkDirModelFileFolderNode(this, name, folder);
  }
  return createNode(this, m_path + TFilePath(name));
}

TFilePath RkDirModelProjectNode::getProjectPath() const {
  return DirProjectFolders::projectPath(m_path);
}

bool RkDirModelProjectNode::isCurrent() const { return DirProjectFolders::isCurrent(m_path); }

void RkDirModelProjectNode::makeCurrent() {
  const TFilePath projectPath = getProjectPath();
  if (!IoCmd::saveSceneIfNeeded(QCoreApplication::translate("RkDirModelProjectNode",
                                                            "Change project")))
    return;
  TProjectManager::instance()->setCurrentProjectPath(projectPath);
  RecentFiles::instance()->addFilePath(m_path.getQString(), RecentFiles::Project, QString());
  IoCmd::newScene();
}

// ---------------------------------------------------------------------------

RkDirModelMyComputerNode::RkDirModelMyComputerNode(RkDirModelNode *parent)
    : RkDirModelNode(parent, L"My Computer") {
  m_nodeType = "MyComputer";
}

QPixmap RkDirModelMyComputerNode::getPixmap(bool) const {
  static const QPixmap pixmap = dirNodeIcon16("my_computer");
  return pixmap;
}

void RkDirModelMyComputerNode::refreshChildren() {
  m_childrenValid = true;
  // The disks still mounted keep their nodes and what was built below them.
  std::vector<RkDirModelNode *> old;
  old.swap(m_children);
  for (const TFilePath &disk : TSystem::getDisks()) {
    auto it = std::find_if(old.begin(), old.end(), [&disk](RkDirModelNode *node) {
      return node->getName() == disk.getWideString();
    });
    if (it != old.end()) {
      addChild(*it);
      old.erase(it);
    } else {
      addChild(new RkDirModelFileFolderNode(this, disk.getWideString(), disk));
    }
  }
  for (RkDirModelNode *node : old) delete node;
}

RkDirModelNetworkNode::RkDirModelNetworkNode(RkDirModelNode *parent)
    : RkDirModelNode(parent, L"Network") {
  m_nodeType = "Network";
}

QPixmap RkDirModelNetworkNode::getPixmap(bool) const {
  static const QPixmap pixmap = dirNodeIcon16("network");
  return pixmap;
}

void RkDirModelNetworkNode::refreshChildren() {
  removeChildren(0, int(m_children.size()));
  m_childrenValid = true;
}

RkDirModelNode *RkDirModelNetworkNode::createNetworkFolderNode(const TFilePath &path) {
  if (!m_childrenValid) refreshChildren();
  QDir dir(path.getQString());
  while (dir.cdUp()) {
  }
  const TFilePath shareRoot(dir.absolutePath());
  auto *node = new RkDirModelFileFolderNode(this, shareRoot.getWideString(), shareRoot);
  node->setPeeking(false);
  addChild(node);
  return node->getNodeByPath(path);
}

RkDirModelStuffFolderNode::RkDirModelStuffFolderNode(RkDirModelNode *parent)
    : RkDirModelNode(parent, L"Quilbo") {
  m_nodeType = "StuffFolder";
}

QPixmap RkDirModelStuffFolderNode::getPixmap(bool) const {
  static const QPixmap pixmap = dirNodeIcon16("quilbo");
  return pixmap;
}

void RkDirModelStuffFolderNode::refreshChildren() {
  m_childrenValid = true;
  // The four places are fixed for the run, and the root keeps them for its
  // lookups: made once, never replaced (their own refreshes re-read them).
  if (!m_children.empty()) return;
  struct Entry {
    const wchar_t *label;
    TFilePath folder;
    const char *icon;
  };
  const Entry entries[] = {
      {L"Library", KravoFolder::getLibraryFolder(), "library"},
      {L"Fx Macros", KravoFolder::getFxPresetFolder() + "presets/macroFx", "fx_logo"},
      {L"Fx Plugins", KravoFolder::getPluginsFolder(), "plugins"},
      {L"Studio Palettes", KravoFolder::getStudioPaletteFolder(), "palette"},
  };
  for (const Entry &entry : entries) {
    auto *node = new RkDirModelSpecialFileFolderNode(this, entry.label, entry.folder);
    node->setPixmap(dirNodePicture(entry.icon));
    addChild(node);
  }
}

RkDirModelHistoryNode::RkDirModelHistoryNode(RkDirModelNode *parent)
    : RkDirModelNode(parent, L"History") {
  m_nodeType = "History";
}

QPixmap RkDirModelHistoryNode::getPixmap(bool) const {
  static const QPixmap pixmap = dirNodeIcon16("history");
  return pixmap;
}

void RkDirModelHistoryNode::refreshChildren() {
  removeChildren(0, int(m_children.size()));
  m_childrenValid  = true;
  History *history = History::instance();
  for (int i = 0; i < history->getDayCount(); ++i) {
    const std::string date = history->getDay(i)->getDate();
    addChild(new RkDirModelDayNode(this, QString::fromStdString(date).toStdWString()));
  }
}

RkDirModelDayNode::RkDirModelDayNode(RkDirModelNode *parent, std::wstring dayDateString)
    : RkDirModelNode(parent, dayDateString),
      m_dayDateString(QString::fromStdWString(dayDateString).toStdString()) {
  m_nodeType = "Day";
}

void RkDirModelDayNode::visualizeContent(FileBrowser *browser) {
  if (browser) browser->setHistoryDay(m_dayDateString);
}

QPixmap RkDirModelDayNode::getPixmap(bool isOpen) const { return dirNodeFolderPixmap(isOpen); }
