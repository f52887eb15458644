#include "iocommand.h"

#include "filebrowserhooks.h"

#include "commandmanager.h"
#include "dialogs.h"
#include "fullcolorpalette.h"
#include "history.h"
#include "icongenerator.h"
#include "kravofolder.h"
#include "kravoscene.h"
#include "palettecontroller.h"
#include "preferences.h"
#include "recentfiles.h"
#include "sceneresources.h"
#include "studiopalette.h"
#include "tapp.h"
#include "texception.h"
#include "tpalette.h"
#include "tpalettehandle.h"
#include "tproject.h"
#include "tscenehandle.h"
#include "tsystem.h"
#include "tundo.h"
#include "txshlevelhandle.h"
#include "txshleveltypes.h"
#include "txshpalettelevel.h"
#include "txshsimplelevel.h"
#include "txshsoundlevel.h"

#include <QApplication>
#include <QCursor>
#include <QObject>

namespace {

// The wait cursor for the scope's lifetime.
class LevelSaveWaitCursor {
public:
  LevelSaveWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~LevelSaveWaitCursor() { QApplication::restoreOverrideCursor(); }
  LevelSaveWaitCursor(const LevelSaveWaitCursor &)            = delete;
  LevelSaveWaitCursor &operator=(const LevelSaveWaitCursor &) = delete;
};

KravoScene *currentLevelSaveScene() { return TApp::instance()->getCurrentScene()->getScene(); }

TPaletteHandle *currentLevelPaletteHandle() {
  return TApp::instance()->getPaletteController()->getCurrentLevelPalette();
}

// Levels whose type has a full-colour bit use the one full-colour palette.
bool isFullColorLevelType(int type) { return (type & FULLCOLOR_TYPE) != 0; }

}  // namespace

namespace IoCmd {

bool saveLevel(const TFilePath &fp, TXshSimpleLevel *sl, bool overwrite) {
  if (!sl || fp.isEmpty()) return false;
  const bool fileDoesExist = TSystem::doesExistFileOrLevel(fp);
  if (!overwrite && fileDoesExist) {
    const QString question =
        QObject::tr("The level %1 already exists.\nDo you want to overwrite it?")
            .arg(fp.getQString());
    if (RkGui::MsgBox(question, QObject::tr("Overwrite"), QObject::tr("Cancel"), 0) != 1)
      return false;
  }

  TPalette *palette     = sl->getPalette();
  const bool isPli      = fp.getUndottedType() == "pli";
  bool overwritePalette = palette && palette->getAskOverwriteFlag();
  if (overwritePalette) {
    if (isPli)
      overwritePalette = false;
    else if (fileDoesExist) {
      const QString question = "Palette " + QString::fromStdWString(palette->getPaletteName()) +
                               ".qsd has been modified. Do you want to overwrite palette as well ?";
      overwritePalette = RkGui::MsgBox(question, QObject::tr("Overwrite Palette"),
                                       QObject::tr("Don't Overwrite Palette"), 0) == 1;
    }
  }

  {
    LevelSaveWaitCursor waitCursor;
    bool failed = false, systemFailure = false;
    QString reason;
    try {
      sl->save(fp, TFilePath(), overwritePalette);
    } catch (const TSystemException &e) {
      failed = systemFailure = true;
      reason = QString::fromStdWString(e.getMessage());
    } catch (const TException &e) {
      failed = true;
      reason = QString::fromStdWString(e.getMessage());
    } catch (...) {
      failed = true;
    }
    if (failed) {
      QApplication::restoreOverrideCursor();
      if (systemFailure)
        RkGui::warning(reason);
      else
        RkGui::error(QObject::tr("Couldn't save %1").arg(fp.getQString()) +
                     (reason.isEmpty() ? QString() : "\n" + reason));
      QApplication::setOverrideCursor(Qt::WaitCursor);  // the scope restores it
      return false;
    }

    IconGenerator::instance()->invalidate(fp);
    FileBrowserHooks::refreshFolder(fp.getParentDir());
    History::instance()->addItem(fp);

    if (palette) {
      // A vector level carries its palette inside: writing it wrote the
      // palette too.
      if (overwritePalette || isPli)
        palette->setDirtyFlag(false);
      else
        palette->setAskOverwriteFlag(false);
    }
    RecentFiles::instance()->addFilePath(fp.getQString(), RecentFiles::Level);
  }
  TApp::instance()->getCurrentLevel()->notifyLevelTitleChange();
  currentLevelPaletteHandle()->notifyPaletteTitleChanged();
  return true;
}

bool saveLevel(const TFilePath &path) {
  TXshSimpleLevel *sl = TApp::instance()->getCurrentLevel()->getSimpleLevel();
  if (!sl) return false;
  TFilePath fp = path;
  if (fp.getUndottedType().empty()) {
    const TFilePath levelPath = sl->getPath();
    // "name" + ".." + "png" for a sequence, "name" + "." + "pli" otherwise.
    const std::string dots = levelPath.getDots() == ".." ? ".." : ".";
    fp = TFilePath(path.getWideString() + QString::fromStdString(dots).toStdWString() +
                   QString::fromStdString(levelPath.getUndottedType()).toStdWString());
  }
  const bool ok = saveLevel(fp, sl, false);
  if (ok) {
    RecentFiles::instance()->addFilePath(fp.getQString(), RecentFiles::Level);
    currentLevelPaletteHandle()->notifyPaletteSwitched();
  }
  return ok;
}

bool saveLevel(TXshSimpleLevel *sl) {
  if (!sl) return false;
  // The stored path may be coded: written as it is, "+drawings/a.pli" would
  // land in the working folder.
  KravoScene *scene  = sl->getScene();
  const TFilePath fp = scene ? scene->decodeFilePath(sl->getPath()) : sl->getPath();
  if (!fp.isAbsolute()) return false;
  return saveLevel(fp, sl, true);
}

bool saveLevel() {
  TXshSimpleLevel *sl = TApp::instance()->getCurrentLevel()->getSimpleLevel();
  if (!sl || sl->getPath().isEmpty()) return false;
  KravoScene *scene  = currentLevelSaveScene();
  const TFilePath fp = scene ? scene->decodeFilePath(sl->getPath()) : sl->getPath();
  if (fp.isEmpty() || fp.getWideString()[0] == L'+' || !fp.isAbsolute()) return false;
  const bool ok = saveLevel(fp, sl, true);
  if (ok) {
    sl->setDirtyFlag(false);
    TApp::instance()->getCurrentLevel()->notifyLevelChange();
  }
  return ok;
}

bool saveSound(const TFilePath &fp, TXshSoundLevel *sl, bool overwrite) {
  if (!sl || fp.isEmpty()) return false;
  if (!overwrite && TSystem::doesExistFileOrLevel(fp)) {
    const QString question =
        QObject::tr("The soundtrack %1 already exists.\nDo you want to overwrite it?")
            .arg(fp.getQString());
    if (RkGui::MsgBox(question, QObject::tr("Overwrite"), QObject::tr("Cancel"), 0) != 1)
      return false;
  }
  try {
    sl->save(fp);
  } catch (...) {
    RkGui::error(QObject::tr("Couldn't save %1").arg(fp.getQString()));
    return false;
  }
  LevelSaveWaitCursor waitCursor;
  FileBrowserHooks::refreshFolder(fp.getParentDir());
  History::instance()->addItem(fp);
  return true;
}

bool saveSound(TXshSoundLevel *sl) {
  if (!sl) return false;
  KravoScene *scene = sl->getScene();
  // The stored path may be coded; the file is written where it resolves.
  const TFilePath fp = scene ? scene->decodeFilePath(sl->getPath()) : sl->getPath();
  return saveSound(fp, sl, true);
}

}  // namespace IoCmd

namespace {

class SaveLevelCommandHandler final : public MenuItemHandler {
public:
  SaveLevelCommandHandler() : MenuItemHandler("MI_SaveLevel") {}
  void execute() override {
    TApp *app           = TApp::instance();
    TXshSimpleLevel *sl = app->getCurrentLevel()->getSimpleLevel();
    if (!sl) {
      RkGui::warning(QObject::tr("No Current Level"));
      return;
    }
    KravoScene *scene = currentLevelSaveScene();
    if (!scene) {
      RkGui::warning(QObject::tr("No Current Scene"));
      return;
    }
    const TFilePath path = sl->getPath();
    if (!path.isAbsolute() && scene->isUntitled() &&
        scene->decodeFilePath(path).getQString().contains("untitled", Qt::CaseSensitive)) {
      RkGui::error(QObject::tr("Save the scene first"));
      return;
    }
    if (Preferences::instance()->getBoolValue(resetUndoOnSavingLevel))
      TUndoManager::manager()->reset();
    if (!IoCmd::saveLevel()) RkGui::error(QObject::tr("Save level Failed"));
  }
} saveLevelCommandHandler;

class SaveAllLevelsCommandHandler final : public MenuItemHandler {
public:
  SaveAllLevelsCommandHandler() : MenuItemHandler("MI_SaveAllLevels") {}
  // Says what it did: a save of nothing, or one the message center reports
  // as failed, would otherwise look alike.
  void execute() override {
    TApp *app         = TApp::instance();
    KravoScene *scene = currentLevelSaveScene();
    if (!scene) return;
    if (app->isSaveInProgress()) {
      app->showMessage(QObject::tr("Another save is under way: try again when it ends."), 5000);
      return;
    }
    QStringList modified;
    SceneResources(scene, nullptr).getDirtyResources(modified);
    if (modified.isEmpty()) {
      app->showMessage(QObject::tr("No level has unsaved changes."), 5000);
      return;
    }
    if (IoCmd::saveNonSceneFiles())
      app->showMessage(QObject::tr("The modified levels were saved."), 5000);
    else
      app->showMessage(QObject::tr("Some levels could not be saved: see the message center."),
                       5000);
  }
} saveAllLevelsCommandHandler;

class OverwritePaletteCommandHandler final : public MenuItemHandler {
public:
  OverwritePaletteCommandHandler() : MenuItemHandler("MI_OverwritePalette") {}
  void execute() override {
    TApp *app        = TApp::instance();
    TXshLevel *level = app->getCurrentLevel()->getLevel();
    if (!level) {
      RkGui::warning("No current level.");
      return;
    }
    TXshSimpleLevel *sl  = level->getSimpleLevel();
    TXshPaletteLevel *pl = level->getPaletteLevel();
    if (!sl && !pl) {
      RkGui::warning("Current level has no palette.");
      return;
    }
    KravoScene *scene      = currentLevelSaveScene();
    const bool isFullColor = sl && isFullColorLevelType(sl->getType());
    TPalette *palette      = isFullColor && scene ? FullColorPalette::instance()->getPalette(scene)
                             : sl                 ? sl->getPalette()
                                                  : pl->getPalette();
    if (!palette) {
      RkGui::warning("No current palette");
      return;
    }

    const bool isPli = sl && sl->getPath().getUndottedType() == "pli";
    TFilePath target;
    if (isPli || pl)
      target = level->getPath();
    else if (isFullColor)
      target = FullColorPalette::getPalettePath();
    else
      target = sl->getPath().withType("qsd");
    if (target.isEmpty()) {
      RkGui::warning("No current palette");
      return;
    }

    const QString question =
        isPli ? "Saving " + target.getQString() +
                    "\nThis command will overwrite the level data as well.  Are you sure ?"
              : "Do you want to overwrite current palette to " + target.getQString() + " ?";
    const int ret = isPli ? RkGui::MsgBox(question, QObject::tr("OK"), QObject::tr("Cancel"), 0)
                          : RkGui::MsgBox(question, QObject::tr("Overwrite"),
                                          QObject::tr("Don't Overwrite"), 0);
    if (ret != 1) return;

    if (!target.isAbsolute() && scene) target = scene->decodeFilePath(target);

    // The flags are cleared only once the file is written: a palette whose
    // write failed still has unsaved changes.
    const bool wasDirty = palette->getDirtyFlag(), wasAsked = palette->getAskOverwriteFlag();
    auto keepFlags      = [palette, wasDirty, wasAsked]() {
      palette->setDirtyFlag(wasDirty);
      palette->setAskOverwriteFlag(wasAsked);
    };
    try {
      if (isPli)
        sl->save(target, TFilePath(), true);
      else if (isFullColor) {
        // It writes only a palette with unsaved changes: this command writes
        // it whatever its state.
        palette->setDirtyFlag(true);
        FullColorPalette::instance()->savePalette(scene);
      } else
        StudioPalette::instance()->save(target, palette);
    } catch (const TException &e) {
      keepFlags();
      RkGui::warning(QObject::tr("Couldn't save %1").arg(target.getQString()) + "\n" +
                     QString::fromStdWString(e.getMessage()));
      return;
    } catch (...) {
      keepFlags();
      RkGui::warning(QObject::tr("Couldn't save %1").arg(target.getQString()));
      return;
    }
    FileBrowserHooks::refreshFolder(target.getParentDir());

    palette->setDirtyFlag(false);
    if (Preferences::instance()->getBoolValue(resetUndoOnSavingLevel))
      TUndoManager::manager()->reset();
    currentLevelPaletteHandle()->notifyPaletteDirtyFlagChanged();
  }

} overwritePaletteCommandHandler;

class SaveAsDefaultPaletteCommandHandler final : public MenuItemHandler {
public:
  SaveAsDefaultPaletteCommandHandler() : MenuItemHandler("MI_SaveAsDefaultPalette") {}
  void execute() override {
    TApp *app         = TApp::instance();
    TPalette *palette = app->getCurrentPalette()->getPalette();
    if (!palette) {
      RkGui::warning("No current palette");
      return;
    }
    int levelType = palette->getDefaultPaletteType();
    if (levelType == 0) {
      TXshLevel *level = app->getCurrentLevel()->getLevel();
      if (level) {
        if (!level->getSimpleLevel()) {
          RkGui::warning("Current level is not a drawing level.");
          return;
        }
        levelType = level->getType();
      } else
        levelType = Preferences::instance()->getIntValue(DefLevelType);
    }

    QString displayName;
    switch (levelType) {
    case KVX_XSHLEVEL: displayName = "Smart Raster"; break;
    case OVL_XSHLEVEL: displayName = "Raster"; break;
    case PLI_XSHLEVEL: displayName = "Vector"; break;
    default:
      RkGui::warning("This is not a Vector, Smart Raster or Raster level palette.");
      return;
    }

    const TFilePath folder = KravoFolder::getMyPalettesDir();
    try {
      TSystem::mkDir(folder);
    } catch (const TException &e) {
      RkGui::warning(QString::fromStdWString(e.getMessage()));
      return;
    }
    // Where new levels of the kind take it from on the next starts too.
    const TFilePath target = PaletteController::defaultPaletteFile(levelType);
    if (TSystem::doesExistFileOrLevel(target)) {
      const QString question =
          "A default " + displayName +
          " palette exists. Are you sure you want to overwrite with the current?";
      if (RkGui::MsgBox(question, QObject::tr("Overwrite"), QObject::tr("Don't Overwrite"), 0) !=
          1)
        return;
    }

    TPaletteP toSave(palette);
    if (!palette->isDefaultPalette()) {
      toSave = TPaletteP(palette->clone());
      toSave->setPaletteName(("Default " + displayName + " Palette").toStdWString());
      toSave->setIsDefaultPalette(true);
    }
    toSave->setDefaultPaletteType(levelType);
    try {
      StudioPalette::instance()->save(target, toSave.getPointer());
    } catch (const TException &e) {
      RkGui::warning(QObject::tr("Couldn't save %1").arg(target.getQString()) + "\n" +
                     QString::fromStdWString(e.getMessage()));
      return;
    }
    app->getPaletteController()->setDefaultPalette(levelType, toSave.getPointer());
  }
} saveAsDefaultPaletteCommandHandler;

class SaveProjectTemplate final : public MenuItemHandler {
public:
  SaveProjectTemplate() : MenuItemHandler("MI_SaveDefaultSettings") {}
  void execute() override {
    const QString question = QObject::tr("Are you sure you want to save the Default Settings?");
    if (RkGui::MsgBox(question, QObject::tr("Save"), QObject::tr("Cancel"), 0) != 1) return;
    try {
      TProjectManager::instance()->saveTemplate(currentLevelSaveScene());
    } catch (const TSystemException &e) {
      RkGui::warning(QString::fromStdWString(e.getMessage()));
    } catch (...) {
      RkGui::warning("Unhandled exception encountered");
    }
  }
} saveProjectTemplate;

}  // namespace
