#include "iocommand.h"

#include "filebrowserhooks.h"
#include "sceneicon.h"
#include "scenepopups.h"

#include "cleanupparameters.h"
#include "commandmanager.h"
#include "dialogs.h"
#include "expressionreferencemanager.h"
#include "history.h"
#include "icongenerator.h"
#include "kravoscene.h"
#include "levelstripservices.h"
#include "palettecontroller.h"
#include "preferences.h"
#include "recentfiles.h"
#include "sceneresources.h"
#include "tapp.h"
#include "tcontenthistory.h"
#include "texception.h"
#include "tfilestatus.h"
#include "tlevelset.h"
#include "tpalettehandle.h"
#include "tproject.h"
#include "tscenehandle.h"
#include "tsceneproperties.h"
#include "tselectionhandle.h"
#include "tsystem.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshlevelhandle.h"
#include "txshleveltypes.h"
#include "txshpalettelevel.h"
#include "txshsimplelevel.h"
#include "txshsoundlevel.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QObject>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Why no file can be made in folder (the system's errno), 0 when one can:
// the folder is missing, is no folder, or is closed to this user.
int folderRefusal(const TFilePath &folder) {
  const QByteArray name = QFile::encodeName(folder.getQString());
  struct stat st;
  if (::stat(name.constData(), &st) != 0) return errno;
  if (!S_ISDIR(st.st_mode)) return ENOTDIR;
  return ::faccessat(AT_FDCWD, name.constData(), W_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno;
}

// Sets the save-in-progress flag for the duration of one write, exceptions
// included.
class SaveInProgressScope {
public:
  SaveInProgressScope() { TApp::instance()->setSaveInProgress(true); }
  ~SaveInProgressScope() { TApp::instance()->setSaveInProgress(false); }
  SaveInProgressScope(const SaveInProgressScope &)            = delete;
  SaveInProgressScope &operator=(const SaveInProgressScope &) = delete;
};

// The wait cursor for the scope's lifetime.
class SaveWaitCursor {
public:
  SaveWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~SaveWaitCursor() { QApplication::restoreOverrideCursor(); }
  SaveWaitCursor(const SaveWaitCursor &)            = delete;
  SaveWaitCursor &operator=(const SaveWaitCursor &) = delete;
};

void setPathToLevel(TXshLevel *level, const TFilePath &path) {
  if (TXshSimpleLevel *sl = level->getSimpleLevel())
    sl->setPath(path);
  else if (TXshPaletteLevel *pl = level->getPaletteLevel())
    pl->setPath(path);
  else if (TXshSoundLevel *sound = level->getSoundLevel())
    sound->setPath(path);
}

// Every path changed is recorded with the path from before the save (the
// first one recorded wins), so a save that is abandoned or fails, and every
// sub-xsheet save, can give them back.
void setPathToLevel(TXshLevel *level, const TFilePath &path,
                    std::map<TXshLevel *, TFilePath> &orgLevelPaths) {
  orgLevelPaths.emplace(level, level->getPath());
  setPathToLevel(level, path);
}

void restoreLevelPaths(std::map<TXshLevel *, TFilePath> &orgLevelPaths) {
  for (const auto &entry : orgLevelPaths) setPathToLevel(entry.first, entry.second);
  orgLevelPaths.clear();
}

// Set when the user answered a question of the last scene save with Cancel:
// a save the user stopped is no failure to report.
bool saveDeclinedByUser = false;

enum OVERWRITEPOLICY { ASK = 0, YES_FOR_ALL = 1, NO_FOR_ALL = 2 };

// What the overwrite question decides for one target.
enum class OverwriteChoice { Copy, Skip, Abandon };

OverwriteChoice askOverwrite(const TFilePath &target, OVERWRITEPOLICY &policy) {
  if (!TSystem::doesExistFileOrLevel(target)) return OverwriteChoice::Copy;
  if (policy == YES_FOR_ALL) return OverwriteChoice::Copy;
  if (policy == NO_FOR_ALL) return OverwriteChoice::Skip;
  const QString question = QObject::tr("File %1 already exists.\nDo you want to overwrite it?")
                               .arg(target.getQString());
  const int ret = RkGui::MsgBox(question, QObject::tr("Overwrite"),
                                QObject::tr("Overwrite for All"), QObject::tr("Don't Overwrite"),
                                QObject::tr("Don't Overwrite for All"), 0);
  switch (ret) {
  case 1: return OverwriteChoice::Copy;
  case 2: policy = YES_FOR_ALL; return OverwriteChoice::Copy;
  case 3: return OverwriteChoice::Skip;
  case 4: policy = NO_FOR_ALL; return OverwriteChoice::Skip;
  default: return OverwriteChoice::Abandon;
  }
}

void copyOrWarn(const TFilePath &target, const TFilePath &source) {
  if (!TSystem::copyFileOrLevel(target, source))
    RkGui::warning(QObject::tr("Failed to overwrite %1").arg(target.getQString()));
}

// Paths read from a scene file may hold "..": a copy goes only where it
// stays inside the folder it is meant for.
bool staysInsideFolder(const TFilePath &folder, const TFilePath &path) {
  const QString inside = QDir::cleanPath(folder.getQString()) + "/";
  return QDir::cleanPath(path.getQString()).startsWith(inside);
}

const TFilePath &sceneFolderAlias() {
  static const TFilePath alias("$scenefolder");
  return alias;
}

// The frame-0 picture the start-up tiles and browsers show for the file.
void writeIconOf(KravoScene *scene, TXsheet *xsheet, const TFilePath &scenePath) {
  try {
    SceneIcon::write(scene, xsheet ? xsheet : scene->getTopXsheet(), scenePath);
  } catch (...) {
    // The icon is a convenience: a scene saved without one is still saved.
  }
}

}  // namespace

namespace IoCmd {

bool takeCareSceneFolderItemsOnSaveSceneAs(KravoScene *scene, const TFilePath &newPath,
                                           TXsheet *subxsh,
                                           std::map<TXshLevel *, TFilePath> &orgLevelPaths,
                                           bool useSceneSubfolders) {
  const TFilePath oldSceneFolder =
      scene->decodeFilePath(scene->getScenePath()).getParentDir();
  const TFilePath newSceneFolder = scene->decodeFilePath(newPath).getParentDir();
  if (oldSceneFolder == newSceneFolder && !useSceneSubfolders) return true;

  std::vector<TXshLevel *> levels;
  if (subxsh) {
    std::set<TXshLevel *> used;
    subxsh->getUsedLevels(used);
    // In cast order, so the questions come in an order the user knows.
    std::vector<TXshLevel *> cast;
    scene->getLevelSet()->listLevels(cast);
    for (TXshLevel *level : cast)
      if (used.erase(level)) levels.push_back(level);
    levels.insert(levels.end(), used.begin(), used.end());
  } else
    scene->getLevelSet()->listLevels(levels);

  const std::wstring oldSceneName = scene->getScenePath().getWideName();
  const std::wstring newSceneName = newPath.getWideName();

  std::vector<TXshLevel *> sceneFolderLevels, changedFolderLevels;
  QString levelList;
  int listed = 0;
  for (TXshLevel *level : levels) {
    const TFilePath levelPath = level->getPath();
    if (levelPath.isEmpty()) continue;
    if (sceneFolderAlias().isAncestorOf(levelPath)) {
      const TFilePath decoded = scene->decodeFilePath(levelPath);
      if (newSceneFolder.isAncestorOf(decoded)) {
        // The scene writer decodes every path where the scene is now and
        // codes it for the new place: handing it the real path makes it
        // "$scenefolder/" + the part below the new folder (or the project
        // alias the preference puts first).
        setPathToLevel(level, decoded, orgLevelPaths);
      } else {
        sceneFolderLevels.push_back(level);
        if (listed < 10) {
          levelList += "    " + QString::fromStdWString(level->getName()) + " (" +
                       levelPath.getQString() + ")\n";
          ++listed;
        }
      }
    } else if (useSceneSubfolders &&
               scene->decodeFilePath(levelPath).getParentDir().getWideName() == oldSceneName) {
      changedFolderLevels.push_back(level);
    }
  }

  // Levels kept in a folder named after the scene go to the folder named
  // after the new scene, at the same depth.
  OVERWRITEPOLICY policy = ASK;
  for (TXshLevel *level : changedFolderLevels) {
    const TFilePath scenePath = scene->decodeFilePath(scene->getScenePath());
    const TFilePath sceneRoot =
        scene->isUntitled() ? scenePath.getParentDir() : scenePath.getParentDir().getParentDir();
    const TFilePath source   = scene->decodeFilePath(level->getPath());
    const TFilePath relative = source - sceneRoot;
    const TFilePath target   = newSceneFolder.getParentDir() +
                             (relative.getParentDir().getParentDir() + newSceneName +
                              relative.withoutParentDir());
    if (!staysInsideFolder(newSceneFolder.getParentDir(), target)) {
      RkGui::warning(QObject::tr("Failed to overwrite %1").arg(target.getQString()));
      continue;
    }
    switch (askOverwrite(target, policy)) {
    case OverwriteChoice::Abandon: return false;
    case OverwriteChoice::Skip: continue;
    case OverwriteChoice::Copy: break;
    }
    if (TSystem::doesExistFileOrLevel(source)) copyOrWarn(target, source);
    if (level->getType() == KVX_XSHLEVEL) {
      const TFilePath palette = source.withType("qsd");
      if (TFileStatus(palette).doesExist()) copyOrWarn(target.withType("qsd"), palette);
    }
  }

  if (sceneFolderLevels.size() > 10)
    levelList += QObject::tr("    + %1 more level(s) \n").arg(int(sceneFolderLevels.size()) - 10);
  if (sceneFolderLevels.empty()) return true;

  const QString question =
      QObject::tr("The following level(s) use path with $scenefolder alias.\n\n") + levelList +
      QObject::tr(
          "\nThey will not be opened properly when you load the scene next time.\nWhat do you "
          "want to do?");
  const int ret = RkGui::MsgBox(question, QObject::tr("Copy the levels to correspondent paths"),
                                QObject::tr("Decode all $scenefolder aliases"),
                                QObject::tr("Save the scene only"), QObject::tr("Cancel"), 0);
  if (ret == 0 || ret == 4) return false;
  if (ret == 3) return true;

  if (ret == 1) {
    OVERWRITEPOLICY copyPolicy = ASK;
    for (TXshLevel *level : sceneFolderLevels) {
      const TFilePath levelPath = level->getPath();
      const TFilePath target    = newSceneFolder + (levelPath - sceneFolderAlias());
      if (!staysInsideFolder(newSceneFolder, target)) {
        RkGui::warning(QObject::tr("Failed to overwrite %1").arg(target.getQString()));
        continue;
      }
      switch (askOverwrite(target, copyPolicy)) {
      case OverwriteChoice::Abandon: return false;
      case OverwriteChoice::Skip: setPathToLevel(level, target, orgLevelPaths); continue;
      case OverwriteChoice::Copy: break;
      }
      const TFilePath source = scene->decodeFilePath(levelPath);
      copyOrWarn(target, source);
      if (level->getType() == KVX_XSHLEVEL)
        copyOrWarn(target.withType("qsd"), source.withType("qsd"));
      // The alias path now means the copy; the writer, which decodes where
      // the scene is now, is given the copy's real path to code.
      setPathToLevel(level, target, orgLevelPaths);
    }
    return true;
  }

  // Decode: the paths are coded again with only the project folders as
  // aliases, so none of them names the scene folder any more.
  Preferences *prefs  = Preferences::instance();
  const int priority  = prefs->getIntValue(pathAliasPriority);
  prefs->setValue(pathAliasPriority, 2, true);
  for (TXshLevel *level : sceneFolderLevels)
    setPathToLevel(level, scene->codeFilePath(scene->decodeFilePath(level->getPath())),
                   orgLevelPaths);
  prefs->setValue(pathAliasPriority, priority, true);
  return true;
}

bool saveScene(const TFilePath &path, int flags) {
  TApp *app = TApp::instance();
  if (app->isSaveInProgress()) return false;

  TFilePath newPath = path;
  if (newPath.getUndottedType().empty()) newPath = newPath.withType("zmr");
  if (newPath.getUndottedType() != "zmr") {
    RkGui::error(QObject::tr("%1 has an invalid file extension.").arg(path.getQString()));
    return false;
  }

  KravoScene *scene = app->getCurrentScene()->getScene();
  if (!scene) return false;

  const TFilePath folder = scene->decodeFilePath(newPath).getParentDir();
  const int refusal       = folder.isEmpty() ? ENOENT : folderRefusal(folder);
  if (refusal != 0) {
    const QString why = QString::fromStdWString(
        TSystemException(scene->decodeFilePath(newPath), refusal).getMessage());
    // A folder that is there but closed to the user is no invalid path: the
    // file and the reason say it all.
    const bool closed = refusal == EACCES || refusal == EPERM || refusal == EROFS;
    RkGui::error(closed ? why
                        : QObject::tr("%1 is an invalid path.").arg(folder.getQString()) + "\n" +
                              why);
    return false;
  }

  const bool saveSubxsheet = flags & SAVE_SUBXSHEET;
  if (!ExpressionReferenceManager::instance()->askIfParamIsIgnoredOnSave(saveSubxsheet)) {
    saveDeclinedByUser = true;
    return false;
  }

  const TFilePath newFullPath = scene->decodeFilePath(newPath);
  const TFilePath oldFullPath = scene->decodeFilePath(scene->getScenePath());

  if (!(flags & SILENTLY_OVERWRITE) && TFileStatus(newFullPath).doesExist()) {
    const QString question =
        QObject::tr("The scene %1 already exists.\nDo you want to overwrite it?")
            .arg(QString::fromStdWString(newPath.getWideName()));
    if (RkGui::MsgBox(question, QObject::tr("Overwrite"), QObject::tr("Cancel"), 0) != 1) {
      saveDeclinedByUser = true;
      return false;
    }
  }

  // A scene read only in part would replace its complete file with what
  // was read: the user decides, autosaves included.
  if (scene->isPartlyLoaded() && !scene->isUntitled() && newFullPath == oldFullPath) {
    const QString question =
        QObject::tr("The scene %1 was only partly loaded.\nSaving it replaces the file with "
                    "what was loaded, and the rest is lost.\nDo you want to overwrite it?")
            .arg(QString::fromStdWString(newPath.getWideName()));
    if (RkGui::MsgBox(question, QObject::tr("Overwrite"), QObject::tr("Cancel"), 1) != 1) {
      saveDeclinedByUser = true;
      return false;
    }
  }

  // The scene was never read from the file its path names: that file is
  // another document, replaced only when the user says so.
  if (scene->hasForeignPath() && (flags & SILENTLY_OVERWRITE) && newFullPath == oldFullPath &&
      TFileStatus(newFullPath).doesExist()) {
    const QString question =
        QObject::tr("The scene %1 already exists.\nDo you want to overwrite it?")
            .arg(QString::fromStdWString(newPath.getWideName()));
    if (RkGui::MsgBox(question, QObject::tr("Overwrite"), QObject::tr("Cancel"), 0) != 1) {
      saveDeclinedByUser = true;
      return false;
    }
  }

  TXsheet *xsheet = saveSubxsheet ? app->getCurrentXsheet()->getXsheet() : nullptr;

  if (!saveSubxsheet && !(flags & AUTO_SAVE)) {
    Preferences *preferences = Preferences::instance();
    if (preferences->getBoolValue(autoExposeEnabled) &&
        preferences->getBoolValue(autoRemoveUnusedLevels) &&
        levelStripServices()->removeUnusedLevelsFromCast(false))
      RkGui::info(QObject::tr("Removed unused levels from the scene cast. (This behavior can be "
                              "disabled in Preferences.)"));
  }

  std::map<TXshLevel *, TFilePath> orgLevelPaths;
  TProject *project             = scene->getProject();
  const bool useSceneSubfolders = project && project->getUseSubScenePath();
  if (!(flags & SILENTLY_OVERWRITE) &&
      !takeCareSceneFolderItemsOnSaveSceneAs(scene, newPath, xsheet, orgLevelPaths,
                                             useSceneSubfolders)) {
    restoreLevelPaths(orgLevelPaths);
    return false;
  }

  SaveWaitCursor waitCursor;

  if (app->getCurrentScene()->getDirtyFlag()) scene->getContentHistory(true)->modifiedNow();

  if (oldFullPath != newFullPath) {
    IconGenerator::instance()->clearRequests();
    IconGenerator::instance()->clearSceneIcons();
  }

  // The file carries the cleanup settings in use; the scene gets its own
  // back afterwards.
  CleanupParameters *sceneCleanup = scene->getProperties()->getCleanupParameters();
  CleanupParameters keptCleanup;
  if (sceneCleanup) {
    keptCleanup.assign(sceneCleanup, false);
    sceneCleanup->assign(&CleanupParameters::GlobalParameters, false);
  }

  bool written = false;
  {
    SaveInProgressScope inProgress;
    try {
      scene->save(newPath, xsheet);
      written = true;
    } catch (const TSystemException &e) {
      RkGui::warning(QString::fromStdWString(e.getMessage()));
    } catch (const TException &e) {
      RkGui::error(QObject::tr("Couldn't save %1").arg(newPath.getQString()) + "\n" +
                   QString::fromStdWString(e.getMessage()));
    } catch (...) {
      RkGui::error(QObject::tr("Couldn't save %1").arg(newPath.getQString()));
    }
  }

  if (sceneCleanup) {
    sceneCleanup->assign(&keptCleanup, false);
    app->getPaletteController()->getCurrentCleanupPalette()->setPalette(
        sceneCleanup->m_cleanupPalette.getPointer(), -1);
  }
  // A failed save gives back every path it re-coded; a whole-scene save that
  // succeeded keeps them, since the file now says them.
  if (!written || saveSubxsheet) restoreLevelPaths(orgLevelPaths);
  if (!written) return false;

  if (!(flags & SILENTLY_OVERWRITE) && !saveSubxsheet)
    app->getCurrentScene()->notifyNameSceneChange();
  if (!saveSubxsheet) {
    scene->setPartlyLoaded(false);
    scene->setForeignPath(false);
  }

  writeIconOf(scene, xsheet, newFullPath);
  FileBrowserHooks::refreshFolder(newFullPath.getParentDir());
  IconGenerator::instance()->invalidate(newFullPath);

  app->getCurrentLevel()->notifyLevelTitleChange();
  app->getCurrentPalette()->notifyPaletteTitleChanged();
  // A sub-xsheet written to its own file leaves the scene's changes unsaved.
  if (!saveSubxsheet) app->getCurrentScene()->setDirtyFlag(false);
  app->getCurrentXsheet()->notifyXsheetSoundChanged();

  History::instance()->addItem(newFullPath);
  RecentFiles::instance()->addFilePath(newFullPath.getQString(), RecentFiles::Scene,
                                       project ? project->getName() : QString());

  CommandManager::instance()->enable(
      "MI_RevertScene", TFileStatus(scene->decodeFilePath(scene->getScenePath())).doesExist());
  return true;
}

bool saveScene(int flags) {
  TApp *app         = TApp::instance();
  KravoScene *scene = app->getCurrentScene()->getScene();
  if (!scene) return false;
  // A sub-xsheet always goes to a file the user names: written over the
  // scene's own file it would replace the whole scene with a part of it.
  const bool saveSubxsheet = flags & SAVE_SUBXSHEET;
  if (scene->isUntitled() || saveSubxsheet) {
    TSelectionHandle *selection = app->getCurrentSelection();
    selection->pushSelection();
    const bool accepted =
        saveSubxsheet ? ScenePopups::runSaveSubSceneAs() : ScenePopups::runSaveSceneAs();
    selection->popSelection();
    if (!accepted) return false;
    if (!saveSubxsheet) app->getCurrentScene()->setDirtyFlag(false);
    return true;
  }
  return saveScene(scene->getScenePath(), flags | SILENTLY_OVERWRITE);
}

bool saveAll(int flags) {
  TApp *app = TApp::instance();
  if (app->isSaveInProgress()) return false;
  saveDeclinedByUser = false;
  const bool ok       = saveScene(flags);
  const bool declined = !ok && saveDeclinedByUser;

  KravoScene *scene = app->getCurrentScene()->getScene();
  if (!scene) return false;
  const bool untitled = scene->isUntitled();
  SceneResources resources(scene, nullptr);
  bool result = false;
  if (ok) {
    SaveInProgressScope inProgress;
    result = resources.save(scene->getScenePath());
  }
  resources.updatePaths();
  app->getCurrentLevel()->notifyLevelTitleChange();
  app->getCurrentPalette()->notifyPaletteTitleChanged();
  if (untitled) scene->setUntitled();

  if (result)
    app->showMessage("Saved", 2000);
  else if (!scene->isUntitled() && !declined)
    RkGui::warning(
        QObject::tr("An error occured while saving. \nPlease check your work and try again."));
  return result;
}

bool saveNonSceneFiles() {
  TApp *app = TApp::instance();
  if (app->isSaveInProgress()) return false;
  KravoScene *scene = app->getCurrentScene()->getScene();
  if (!scene) return false;
  const bool untitled = scene->isUntitled();
  SceneResources resources(scene, nullptr);
  bool saved = false;
  {
    SaveInProgressScope inProgress;
    saved = resources.save(scene->getScenePath());
  }
  if (untitled) scene->setUntitled();
  resources.updatePaths();
  app->getCurrentLevel()->notifyLevelTitleChange();
  app->getCurrentPalette()->notifyPaletteTitleChanged();
  return saved;
}

}  // namespace IoCmd
