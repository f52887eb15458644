#include "versioncontrolnodes.h"

#include "iconutils.h"
#include "iocommand.h"
#include "texception.h"
#include "tfilestatus.h"
#include "tproject.h"
#include "versioncontrol.h"

#include <QDir>
#include <QObject>
#include <QSet>

#include <algorithm>

namespace {

// The pictures live for the whole process; they are made on first use (a
// GUI application and the resources must exist by then) and never freed, so
// no pixmap outlives the application at exit.
struct VcNodePictures {
  QPixmap open;
  QPixmap closed;
};

const VcNodePictures &vcNodeIconPictures(const char *openName, const char *closedName) {
  auto *pictures   = new VcNodePictures;
  pictures->open   = dirNodePicture(openName);
  pictures->closed = dirNodePicture(closedName);
  return *pictures;
}

const VcNodePictures &vcNodeSvgPictures(const QString &openFile, const QString &closedFile) {
  auto *pictures   = new VcNodePictures;
  pictures->open   = svgToPixmap(openFile);
  pictures->closed = svgToPixmap(closedFile);
  return *pictures;
}

const VcNodePictures &vcFolderPictures() {
  static const VcNodePictures &pictures = vcNodeIconPictures("folder_on", "folder");
  return pictures;
}

const VcNodePictures &vcScenePictures() {
  static const VcNodePictures &pictures = vcNodeSvgPictures(
      QStringLiteral(":Resources/browser_scene_open.svg"),
      QStringLiteral(":Resources/browser_scene_close.svg"));
  return pictures;
}

const VcNodePictures &vcMissingFolderPictures() {
  static const VcNodePictures &pictures =
      vcNodeSvgPictures(QStringLiteral(":Resources/vcfolder_mis_open.svg"),
                        QStringLiteral(":Resources/vcfolder_mis_close.svg"));
  return pictures;
}

const VcNodePictures &vcProjectPictures() {
  static const VcNodePictures &pictures =
      vcNodeIconPictures("folder_project_on", "folder_project");
  return pictures;
}

// The repository has the entry and the working copy does not.
bool vcIsMissingEntry(const SVNStatus &status) {
  return status.m_item == QLatin1String("missing") ||
         (status.m_item == QLatin1String("none") &&
          status.m_repoStatus == QLatin1String("added"));
}

// The entry differs from the repository in one way or another.
bool vcIsOutOfSyncEntry(const SVNStatus &status) {
  const QString &item = status.m_item;
  return status.m_repoStatus == QLatin1String("modified") || item == QLatin1String("modified") ||
         item == QLatin1String("unversioned") || item == QLatin1String("missing") ||
         item == QLatin1String("none");
}

// The last component of a path as it is on disk, extension included.
std::wstring vcNodeEntryName(const TFilePath &path) {
  return path.withoutParentDir().getWideString();
}

}  // namespace

// ---------------------------------------------------------------------------

RkDirVersionControlNode::RkDirVersionControlNode(RkDirModelNode *parent, std::wstring name,
                                                 const TFilePath &path)
    : RkDirModelFileFolderNode(parent, std::move(name), path) {
  setExists(TFileStatus(path).doesExist());
  // An empty path would make the search start at the working folder of the process.
  setIsUnderVersionControl(!path.isEmpty() &&
                           VersionControl::isFolderUnderVersionControl(toQString(path)));
}

QPixmap RkDirVersionControlNode::getPixmap(bool isOpen) const {
  const VcNodePictures *pictures = &vcFolderPictures();
  if (!TFileStatus(m_path).doesExist())
    pictures = &vcMissingFolderPictures();
  else if (m_path.getType() == "zmr")
    pictures = &vcScenePictures();
  return isOpen ? pictures->open : pictures->closed;
}

RkDirVersionControlRootNode *RkDirVersionControlNode::getVersionControlRootNode() {
  return m_parent ? m_parent->getVersionControlRootNode() : nullptr;
}

void RkDirVersionControlNode::getChildrenNames(std::vector<std::wstring> &names) const {
  RkDirModelFileFolderNode::getChildrenNames(names);
  for (const TFilePath &folder : getMissingFolders()) {
    const std::wstring name = vcNodeEntryName(folder);
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
}

RkDirModelNode *RkDirVersionControlNode::makeChild(std::wstring name) {
  const TFilePath childPath = m_path + TFilePath(name);
  if (TProjectManager::instance()->isProject(childPath))
    return new RkDirVersionControlProjectNode(this, std::move(name), childPath);
  return new RkDirVersionControlNode(this, std::move(name), childPath);
}

void RkDirVersionControlNode::setIsUnderVersionControl(bool value) {
  m_isUnderVersionControl = value;
  enableRename(!value);
}

void RkDirVersionControlNode::insertVersionControlStatus(const QString &fileName,
                                                         SVNStatus status) {
  m_statusMap.insert(fileName, std::move(status));
  forgetSequenceStatuses();
}

bool RkDirVersionControlNode::getSequenceStatus(const QString &levelName, int &status) const {
  const auto it = m_sequenceStatus.constFind(levelName);
  if (it == m_sequenceStatus.constEnd()) return false;
  status = it.value();
  return true;
}

void RkDirVersionControlNode::setSequenceStatus(const QString &levelName, int status) {
  m_sequenceStatus.insert(levelName, status);
}

const QStringList &RkDirVersionControlNode::getFolderFileNames() {
  if (!m_folderFileNamesRead) {
    m_folderFileNames =
        QDir(m_path.getQString()).entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    // With the files of this folder that the repository has and the disk
    // lacks: a sequence is judged by all its frames.
    QSet<QString> names;
    for (auto it = m_statusMap.cbegin(); it != m_statusMap.cend(); ++it) {
      const QString &name = it.key();
      if (!vcIsMissingEntry(it.value()) || name.contains('/') || name.contains(QDir::separator()))
        continue;
      if (names.isEmpty())
        names = QSet<QString>(m_folderFileNames.begin(), m_folderFileNames.end());
      if (!names.contains(name)) {
        names.insert(name);
        m_folderFileNames.append(name);
      }
    }
    m_folderFileNamesRead = true;
  }
  return m_folderFileNames;
}

void RkDirVersionControlNode::forgetSequenceStatuses() {
  m_sequenceStatus.clear();
  m_folderFileNames.clear();
  m_folderFileNamesRead = false;
}

SVNStatus RkDirVersionControlNode::getVersionControlStatus(const QString &fileName) const {
  return m_statusMap.value(fileName, SVNStatus());
}

QStringList RkDirVersionControlNode::refreshVersionControl(const QList<SVNStatus> &status) {
  if (m_path.isEmpty()) return QStringList();
  forgetSequenceStatuses();

  bool synched = true;
  QStringList frameRangeFiles;
  const QChar separator = QDir::separator();
  for (const SVNStatus &s : status) {
    if (s.m_path.isEmpty() || s.m_path == QLatin1String(".") || s.m_path == QLatin1String(".."))
      continue;
    // Records of this folder's entries, written relative to it or to its parent.
    if (s.m_path.split(separator).size() > 2) continue;

    // A folder whose name has a dot ("shots.final") is a folder all the same:
    // its records are kept like any other folder's.
    insertVersionControlStatus(s.m_path, s);

    const TFilePath entryPath = m_path + TFilePath(s.m_path);
    const QString type        = QString::fromStdString(entryPath.getType());
    const bool unversioned    = s.m_item == QLatin1String("unversioned");

    if (type == QLatin1String("zmr")) {
      auto *child = dynamic_cast<RkDirVersionControlNode *>(getNodeByPath(entryPath));
      if (child) {
        child->setIsUnderVersionControl(true);
        if (s.m_repoStatus == QLatin1String("modified") || s.m_item == QLatin1String("modified") ||
            s.m_item == QLatin1String("missing") || s.m_item == QLatin1String("none"))
          child->setIsSynched(false);
        else if (unversioned)
          child->setIsUnversioned(true);
        else
          child->setIsSynched(true);
      }
    } else if (unversioned) {
      // Only folders have nodes, so a node found for the entry means a folder,
      // even when its name has a dot.
      auto *child = dynamic_cast<RkDirVersionControlNode *>(getNodeByPath(entryPath));
      if (child && child != this) {
        child->setIsUnversioned(true);
        const int count = child->getChildCount();
        for (int row = 0; row < count; ++row)
          if (auto *grandChild = dynamic_cast<RkDirVersionControlNode *>(child->getChild(row)))
            grandChild->setIsUnversioned(true);
      }
    }

    if ((type == QLatin1String("wbn") || type == QLatin1String("pli")) && !unversioned &&
        s.m_item != QLatin1String("missing") && s.m_repoStatus != QLatin1String("added"))
      frameRangeFiles.append(s.m_path);

    if (vcIsOutOfSyncEntry(s)) synched = false;
  }
  m_isSynched = synched;
  return frameRangeFiles;
}

QList<TFilePath> RkDirVersionControlNode::getMissingFiles() const {
  QList<TFilePath> files;
  for (auto it = m_statusMap.cbegin(); it != m_statusMap.cend(); ++it) {
    if (!vcIsMissingEntry(it.value())) continue;
    TFilePath path = m_path + TFilePath(it.key());
    if (path.getType().empty()) continue;
    // The missing frames of a sequence make one missing level.
    if (path.getDots() == ".") path = path.getParentDir() + TFilePath(path.getLevelNameW());
    if (!files.contains(path)) files.append(path);
  }
  return files;
}

QStringList RkDirVersionControlNode::getMissingFiles(const QRegExp &filter) const {
  QStringList files;
  for (auto it = m_statusMap.cbegin(); it != m_statusMap.cend(); ++it) {
    if (!vcIsMissingEntry(it.value())) continue;
    const TFilePath path(it.key());
    if (filter.exactMatch(path.withoutParentDir().getQString()) && !path.getType().empty())
      files.append(path.getQString());
  }
  return files;
}

QList<TFilePath> RkDirVersionControlNode::getMissingFolders() const {
  QList<TFilePath> folders;
  const QChar separator    = QDir::separator();
  // The whole name: a status run from the parent writes "shots.final/x".
  const QString folderName = QString::fromStdWString(vcNodeEntryName(m_path));
  for (auto it = m_statusMap.cbegin(); it != m_statusMap.cend(); ++it) {
    if (!vcIsMissingEntry(it.value())) continue;
    const QString &entry = it.key();
    const TFilePath path = m_path + TFilePath(entry);
    const std::string type = path.getType();
    if (!type.empty() && type != "zmr") continue;  // a file
    if (entry == folderName) continue;              // this folder, seen from its parent
    if (!entry.contains(separator)) {
      folders.append(path);
      continue;
    }
    QString rest = entry;
    rest.remove(folderName + separator);
    if (!rest.isEmpty() && !rest.contains(separator)) folders.append(m_path + TFilePath(rest));
  }
  return folders;
}

// ---------------------------------------------------------------------------

RkDirVersionControlRootNode::RkDirVersionControlRootNode(RkDirModelNode *parent,
                                                         std::wstring name, const TFilePath &path)
    : RkDirVersionControlNode(parent, std::move(name), path) {
  setIsUnderVersionControl(true);
}

void RkDirVersionControlRootNode::refreshChildren() {
  RkDirModelFileFolderNode::refreshChildren();
}

// ---------------------------------------------------------------------------

RkDirVersionControlProjectNode::RkDirVersionControlProjectNode(RkDirModelNode *parent,
                                                               std::wstring name,
                                                               const TFilePath &path)
    : RkDirVersionControlNode(parent, std::move(name), path) {
  m_nodeType = "Project";
  setIsUnderVersionControl(true);
}

QPixmap RkDirVersionControlProjectNode::getPixmap(bool isOpen) const {
  const VcNodePictures &pictures =
      TFileStatus(m_path).doesExist() ? vcProjectPictures() : vcMissingFolderPictures();
  return isOpen ? pictures.open : pictures.closed;
}

void RkDirVersionControlProjectNode::refreshChildren() {
  RkDirVersionControlNode::refreshChildren();
  DirProjectFolders::markProjectFolders(m_children, m_path);
}

void RkDirVersionControlProjectNode::getChildrenNames(std::vector<std::wstring> &names) const {
  RkDirVersionControlNode::getChildrenNames(names);
  DirProjectFolders::appendAliasNames(names, m_path);
}

RkDirModelNode *RkDirVersionControlProjectNode::makeChild(std::wstring name) {
  if (name.size() < 2 || name[0] != L'+') return RkDirVersionControlNode::makeChild(name);
  // An alias shows the folder the project keeps under that name, wherever it
  // lies; like the plain project's aliases it keeps its label and its folder.
  const TFilePath folder = DirProjectFolders::aliasFolder(m_path, name);
  if (folder.isEmpty()) return nullptr;
  auto *child = new RkDirVersionControlNode(this, std::move(name), folder);
  child->enableRename(false);
  return child;
}

TFilePath RkDirVersionControlProjectNode::getProjectPath() const {
  return DirProjectFolders::projectPath(m_path);
}

bool RkDirVersionControlProjectNode::isCurrent() const {
  return DirProjectFolders::isCurrent(m_path);
}

void RkDirVersionControlProjectNode::makeCurrent() {
  const TFilePath projectPath = getProjectPath();
  if (!IoCmd::saveSceneIfNeeded(QObject::tr("Change project"))) return;
  TProjectManager::instance()->setCurrentProjectPath(projectPath);
  IoCmd::newScene();
}
