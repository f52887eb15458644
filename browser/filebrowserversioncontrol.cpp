#include "filebrowser.h"

#include "dialogs.h"
#include "fileselection.h"
#include "icongenerator.h"
#include "kravoscene.h"
#include "rkdirtreeview.h"
#include "rkitemview.h"
#include "svnlockinfodialog.h"
#include "tapp.h"
#include "tfilestatus.h"
#include "tlevelset.h"
#include "tscenehandle.h"
#include "tsystem.h"
#include "txshsimplelevel.h"
#include "versioncontrol.h"
#include "versioncontrolmanager.h"
#include "versioncontrolnodes.h"
#include "versioncontroltimeline.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegExp>
#include <QSet>

#include <algorithm>
#include <map>
#include <vector>

// The browser's Subversion commands on the selected files: the selection
// becomes a working folder and a list of entries relative to it (a level
// with its frame files and companions, a scene with its icon), which one of
// the front end's dialogs takes over.

namespace {

// The front end checks a command's files against the scene the application
// has open (Edit and Unlock refuse the files of the open scene).
struct BrowserVcSceneGetterRegistration {
  BrowserVcSceneGetterRegistration() {
    VersionControl::setCurrentSceneGetter(
        [] { return TApp::instance()->getCurrentScene()->getScene(); });
  }
};
const BrowserVcSceneGetterRegistration browserVcSceneGetterRegistration;

struct BrowserVcSource {
  FileSelection *selection = nullptr;
  std::vector<TFilePath> files;
  RkDirVersionControlNode *node = nullptr;
};

// The selection, its paths and the tree's working-copy folder; false, with
// nothing to act on, when any of them is missing.
bool browserVcCommandSource(const FileBrowser *browser, BrowserVcSource &source) {
  source.selection = browser->getSelection();
  if (!source.selection) return false;
  source.files = source.selection->getSelectedFiles();
  if (source.files.empty()) return false;
  source.node =
      dynamic_cast<RkDirVersionControlNode *>(browser->getFolderTree()->getCurrentNode());
  return source.node != nullptr;
}

bool browserVcIsSequence(const TFilePath &path) { return path.getDots() == ".."; }

QString browserVcFileName(const TFilePath &path) { return path.withoutParentDir().getQString(); }

// The frame files of a sequence level in its folder, by frame number, by the
// rule the level is read with: "walk..png" takes "walk.0001.png" and
// "walk_0001.png", never "xwalk.12.pngx".
QStringList browserVcLevelFileNames(const TFilePath &path) {
  return VersionControl::frameFiles(path.getParentDir().getQString(),
                                    QString::fromStdWString(path.getWideName()),
                                    QString::fromStdString(path.getUndottedType()));
}

// By the same rule, the level's frame entries the repository has and the
// folder lacks, as the status wrote them.
QStringList browserVcMissingFrameFiles(const RkDirVersionControlNode *node,
                                       const TFilePath &path) {
  QHash<QString, QString> entryOf;
  QStringList names;
  for (const QString &entry :
       node->getMissingFiles(QRegExp("*", Qt::CaseSensitive, QRegExp::Wildcard))) {
    const QString name = TFilePath(entry).withoutParentDir().getQString();
    entryOf.insert(name, entry);
    names.append(name);
  }
  QStringList entries;
  for (const QString &name :
       VersionControl::frameFiles(names, QString::fromStdWString(path.getWideName()),
                                  QString::fromStdString(path.getUndottedType())))
    entries.append(entryOf.value(name));
  return entries;
}

// A sequence's entries for a command: its frame files here and, so that a
// Get brings them back, the frames the repository has and the folder lacks,
// by frame number.
QStringList browserVcSequenceEntries(const RkDirVersionControlNode *node, const TFilePath &path) {
  QStringList entries = browserVcLevelFileNames(path);
  const QSet<QString> here(entries.begin(), entries.end());
  for (const QString &entry : browserVcMissingFrameFiles(node, path))
    if (!here.contains(TFilePath(entry).withoutParentDir().getQString())) entries.append(entry);
  std::stable_sort(entries.begin(), entries.end(), [](const QString &a, const QString &b) {
    return TFilePath(a).getFrame() < TFilePath(b).getFrame();
  });
  return entries;
}

// The files that go with a level: its palette, history and hook files. The
// level's own files, which the level file list also names, are left out.
void browserVcAppendCompanions(const TFilePath &path, QStringList &files) {
  TFilePathSet levelFiles;
  TXshSimpleLevel::getFiles(path, levelFiles);
  const std::wstring levelName = path.getLevelNameW();
  for (const TFilePath &file : levelFiles) {
    if (file.getLevelNameW() == levelName) continue;
    files.append(browserVcFileName(file));
  }
}

// A scene's icon, relative to the scene's folder, when the icon exists.
bool browserVcAppendSceneIcon(const TFilePath &scenePath, QStringList &files) {
  const TFilePath iconPath = KravoScene::getIconPath(scenePath);
  if (iconPath.isEmpty() || !TFileStatus(iconPath).doesExist()) return false;
  const QString relative =
      QDir(scenePath.getParentDir().getQString()).relativeFilePath(iconPath.getQString());
  files.append(QDir::toNativeSeparators(relative));
  return true;
}

// The credentials of the folder's repository become the front end's before
// each command: the repository entry of the tree when the folder has one,
// else the configured repository that holds the folder (a working copy that
// is a project has no entry of its own). Never the pair another command
// left behind.
void browserVcSetCredentials(RkDirVersionControlNode *node) {
  VersionControl *vc = VersionControl::instance();
  if (RkDirVersionControlRootNode *root = node->getVersionControlRootNode()) {
    vc->setUserName(QString::fromStdWString(root->getUserName()));
    vc->setPassword(QString::fromStdWString(root->getPassword()));
    return;
  }
  setVersionControlCredentials(node->getPath().getQString());
}

// The list form: every selected item's entries, companions and scene icons.
bool browserVcSetupCommand(const FileBrowser *browser, QStringList &files, QString &path,
                    int &sceneIconsCount) {
  BrowserVcSource source;
  if (!browserVcCommandSource(browser, source)) return false;
  for (const TFilePath &file : source.files) {
    const std::string type = file.getUndottedType();
    if (browserVcIsSequence(file))
      files.append(browserVcSequenceEntries(source.node, file));
    else
      files.append(browserVcFileName(file));

    if (browserVcIsSequence(file) || type == "wbn" || type == "pli")
      browserVcAppendCompanions(file, files);
    else if (type == "zmr" && browserVcAppendSceneIcon(file, files))
      ++sceneIconsCount;
  }
  browserVcSetCredentials(source.node);
  path = source.node->getPath().getQString();
  return true;
}

// The single form: the first selected file's name and the working folder.
// Hands the selection's entries, working folder and scene-icon count to one
// front-end call; nothing when there is nothing to act on.
template <class Call>
void browserVcOnEntries(const FileBrowser *browser, Call call) {
  QStringList files;
  QString path;
  int sceneIconsCount = 0;
  browserVcSetupCommand(browser, files, path, sceneIconsCount);
  if (files.isEmpty() || path.isEmpty()) return;
  call(path, files, sceneIconsCount);
}

RkDirVersionControlNode *browserVcSetupCommand(const FileBrowser *browser, QString &file,
                                        QString &path) {
  BrowserVcSource source;
  if (!browserVcCommandSource(browser, source)) return nullptr;
  browserVcSetCredentials(source.node);
  path = source.node->getPath().getQString();
  file = browserVcFileName(source.files.front());
  return source.node;
}

// Whether the current scene's file, or one of its levels or their files,
// is among the entries of the working folder.
bool browserVcTouchesOpenScene(const QString &folder, const QStringList &files) {
  KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
  if (scene) {
    const QString sceneName = browserVcFileName(scene->getScenePath());
    if (!sceneName.isEmpty() && files.contains(sceneName, Qt::CaseSensitive)) return true;
  }
  const QStringList contents = VersionControl::instance()->getCurrentSceneContents();
  if (contents.isEmpty()) return false;
  const QSet<QString> open(contents.begin(), contents.end());
  for (const QString &file : files)
    if (open.contains(folder + QDir::separator() + file)) return true;
  return false;
}

void browserVcShowWindow(QWidget *window) {
  window->show();
  window->raise();
  window->activateWindow();
}

// Where a finished dialog's entry lies: a full path as it is; a relative one
// in the current folder, else in the nearest enclosing working-copy folder
// that has it. Empty when no such file exists.
TFilePath browserVcResolveEntry(const QString &entry, RkDirVersionControlNode *node) {
  const TFilePath path(entry);
  if (path.isAbsolute()) return TFileStatus(path).doesExist() ? path : TFilePath();
  for (RkDirModelNode *n = node; n; n = n->getParent()) {
    auto *vcNode = dynamic_cast<RkDirVersionControlNode *>(n);
    if (!vcNode) break;
    const TFilePath candidate = vcNode->getPath() + path;
    if (TFileStatus(candidate).doesExist()) return candidate;
  }
  return TFilePath();
}

}  // namespace

void FileBrowser::updateAndEditVersionControl() {
  BrowserVcSource source;
  if (!browserVcCommandSource(this, source)) return;
  const TFilePath &file  = source.files.front();
  const std::string type = file.getUndottedType();

  QStringList files;
  if (browserVcIsSequence(file))
    files = browserVcSequenceEntries(source.node, file);
  else
    files.append(browserVcFileName(file));

  bool isNumber             = false;
  const int parsedRevision  = source.node->getVersionControlStatus(browserVcFileName(file))
                                 .m_workingRevision.toInt(&isNumber);
  const int workingRevision = isNumber ? parsedRevision : 0;

  int sceneIconAdded = 0;
  if (browserVcIsSequence(file) || type == "wbn" || type == "pli")
    browserVcAppendCompanions(file, files);
  else if (type == "zmr" && browserVcAppendSceneIcon(file, files))
    sceneIconAdded = 1;

  browserVcSetCredentials(source.node);
  VersionControl::instance()->updateAndLock(this, source.node->getPath().getQString(), files,
                                            workingRevision, sceneIconAdded);
}

void FileBrowser::editVersionControl() {
  browserVcOnEntries(this, [this](const QString &path, const QStringList &files, int icons) {
    if (browserVcTouchesOpenScene(path, files)) {
      RkGui::warning(
          tr("Some files that you want to edit are currently opened. Close them first."));
      return;
    }
    VersionControl::instance()->lock(this, path, files, icons);
  });
}

void FileBrowser::unlockVersionControl() {
  browserVcOnEntries(this, [this](const QString &path, const QStringList &files, int icons) {
    if (browserVcTouchesOpenScene(path, files)) {
      RkGui::warning(
          tr("Some files that you want to unlock are currently opened. Close them first."));
      return;
    }
    VersionControl::instance()->unlock(this, path, files, icons);
  });
}

void FileBrowser::editFrameRangeVersionControl() {
  QString name, path;
  browserVcSetupCommand(this, name, path);
  if (name.isEmpty() || path.isEmpty()) return;
  const TFilePath levelPath = TFilePath(path) + TFilePath(name);
  if (browserVcIsSequence(levelPath)) {
    VersionControl::instance()->lockFrameRange(this, path, browserVcLevelFileNames(levelPath));
    return;
  }
  int frameCount = 0;
  if (FileSelection *selection = getSelection()) {
    const std::set<int> &indices = selection->getSelectedIndices();
    if (!indices.empty())
      frameCount = m_itemViewer->getModel()->getItemData(*indices.begin(), FrameCount).toInt();
  }
  VersionControl::instance()->lockFrameRange(this, path, name, frameCount);
}

void FileBrowser::unlockFrameRangeVersionControl() {
  QString name, path;
  browserVcSetupCommand(this, name, path);
  if (name.isEmpty() || path.isEmpty()) return;
  const TFilePath levelPath = TFilePath(path) + TFilePath(name);
  if (browserVcIsSequence(levelPath))
    VersionControl::instance()->unlockFrameRange(this, path, browserVcLevelFileNames(levelPath));
  else
    VersionControl::instance()->unlockFrameRange(this, path, name);
}

void FileBrowser::putFrameRangeVersionControl() {
  QString name, path;
  browserVcSetupCommand(this, name, path);
  if (name.isEmpty() || path.isEmpty()) return;
  VersionControl::instance()->commitFrameRange(this, path, name);
}

void FileBrowser::revertFrameRangeVersionControl() {
  QString name, path;
  RkDirVersionControlNode *node = browserVcSetupCommand(this, name, path);
  if (!node || name.isEmpty() || path.isEmpty()) return;
  const TFilePath levelPath = TFilePath(path) + TFilePath(name);
  const QString userName    = VersionControl::instance()->getUserName();
  const QString hostName    = TSystem::getHostName();

  if (browserVcIsSequence(levelPath)) {
    // The copy of a sequence is found through its hook file
    // "<level>_<user>_<host>..._hooks.xml".
    QString copyPath;
    const QStringList xmlFiles =
        QDir(path).entryList(QStringList("*.xml"), QDir::Files | QDir::Hidden,
                             QDir::Name | QDir::IgnoreCase);
    const QString prefix =
        QString::fromStdWString(levelPath.getWideName()) + "_" + userName + "_" + hostName;
    for (const QString &xmlFile : xmlFiles)
      if (xmlFile.startsWith(prefix, Qt::CaseSensitive)) {
        copyPath = path + "/" + QString(xmlFile).remove("_hooks");
        break;
      }
    VersionControl::instance()->revertFrameRange(this, path, name, copyPath);
    return;
  }

  const SVNStatus status = node->getVersionControlStatus(name);
  if (status.m_path.isEmpty()) return;
  const TFilePath recordPath(status.m_path);
  const QString copyName = QString::fromStdWString(recordPath.getWideName()) + "_" + userName +
                           "_" + hostName + "_" + QString::number(status.m_editFrom) + "-" +
                           QString::number(status.m_editTo) + "." +
                           QString::fromStdString(recordPath.getUndottedType());
  const TFilePath copyPath = node->getPath() + TFilePath(copyName);
  if (!TFileStatus(copyPath).doesExist()) return;
  VersionControl::instance()->revertFrameRange(this, path, name, copyPath.getQString());
}

void FileBrowser::showLockInformation() {
  BrowserVcSource source;
  if (!browserVcCommandSource(this, source)) return;
  const SVNStatus status = source.node->getVersionControlStatus(browserVcFileName(source.files.front()));
  auto *dialog           = new SVNLockInfoDialog(this, status);
  browserVcShowWindow(dialog);
}

void FileBrowser::showFrameRangeLockInfo() {
  QString name, path;
  browserVcSetupCommand(this, name, path);
  if (name.isEmpty() || path.isEmpty()) return;
  const TFilePath levelPath = TFilePath(path) + TFilePath(name);
  if (browserVcIsSequence(levelPath))
    VersionControl::instance()->showFrameRangeLockInfo(this, path, browserVcLevelFileNames(levelPath));
  else
    VersionControl::instance()->showFrameRangeLockInfo(this, path, name);
}

void FileBrowser::putVersionControl() {
  browserVcOnEntries(this, [this](const QString &path, const QStringList &files, int icons) {
    VersionControl::instance()->commit(this, path, files, false, icons);
  });
}

void FileBrowser::revertVersionControl() {
  browserVcOnEntries(this, [this](const QString &path, const QStringList &files, int icons) {
    VersionControl::instance()->revert(this, path, files, false, icons);
  });
}

void FileBrowser::deleteVersionControl() {
  browserVcOnEntries(this, [this](const QString &path, const QStringList &files, int icons) {
    VersionControl::instance()->deleteFiles(this, path, files, icons);
  });
}

void FileBrowser::getVersionControl() {
  browserVcOnEntries(this, [this](const QString &path, const QStringList &files, int icons) {
    VersionControl::instance()->update(this, path, files, icons, false, false, false);
  });
}

void FileBrowser::getRevisionVersionControl() {
  browserVcOnEntries(this, [this](const QString &path, const QStringList &files, int icons) {
    VersionControl::instance()->update(this, path, files, icons, false, true, false);
  });
}

void FileBrowser::getRevisionHistory() {
  QString name, path;
  browserVcSetupCommand(this, name, path);
  if (name.isEmpty() || path.isEmpty()) return;
  QStringList auxFiles;
  int sceneIconsCount = 0;
  browserVcSetupCommand(this, auxFiles, path, sceneIconsCount);
  auxFiles.removeOne(name);
  auto *timeline = new SVNTimeline(this, path, name, auxFiles);
  connect(timeline, SIGNAL(commandDone(const QStringList &)), this,
          SLOT(onVersionControlCommandDone(const QStringList &)));
  browserVcShowWindow(timeline);
}

void FileBrowser::onVersionControlCommandDone(const QStringList &files) {
  auto *node = dynamic_cast<RkDirVersionControlNode *>(m_folderTreeView->getCurrentNode());
  if (!node) return;
  m_folderTreeView->refreshVersionControl(node, QStringList());

  KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
  std::map<TFilePath, TXshLevel *> sceneLevels;
  if (scene && scene->getLevelSet()) {
    std::vector<TXshLevel *> levels;
    scene->getLevelSet()->listLevels(levels);
    for (TXshLevel *level : levels)
      if (level) sceneLevels[scene->decodeFilePath(level->getPath())] = level;
  }

  auto *levelSet = new TLevelSet;
  for (const QString &entry : files) {
    const TFilePath path = browserVcResolveEntry(entry, node);
    if (path.isEmpty()) continue;
    IconGenerator::instance()->invalidate(path, TFrameId(TFrameId::NO_FRAME));
    auto it = sceneLevels.find(path);
    if (it == sceneLevels.end()) continue;
    TXshSimpleLevel *sl = it->second->getSimpleLevel();
    if (!sl) continue;
    levelSet->insertLevel(sl);
    sl->updateReadOnly();
  }
  if (levelSet->getLevelCount() == 0) {
    delete levelSet;
    return;
  }
  // The reader frees the set, also when it does not take it.
  VersionControlManager::instance()->setFrameRange(levelSet, true);
}
