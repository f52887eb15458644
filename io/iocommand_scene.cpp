#include "iocommand.h"

#include "documentservices.h"
#include "filebrowserhooks.h"
#include "resourceimportdialog.h"
#include "scenepopups.h"

#include "history.h"
#include "recentfiles.h"
#include "tapp.h"

#include "cachefxcommand.h"
#include "versioncontrolmanager.h"

#include "commandmanager.h"
#include "dialogs.h"
#include "icongenerator.h"
#include "swatchviewer.h"
#include "tselection.h"
#include "tselectionhandle.h"

#include "cameratestcheck.h"
#include "cleanupparameters.h"
#include "cleanuppreviewcheck.h"
#include "fullcolorpalette.h"
#include "kravoscene.h"
#include "levelstripservices.h"
#include "levelproperties.h"
#include "palettecontroller.h"
#include "preferences.h"
#include "resourceimporter.h"
#include "sceneresources.h"
#include "stage.h"
#include "tcamera.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "tlevelset.h"
#include "tobjecthandle.h"
#include "toolhandle.h"
#include "tpalettehandle.h"
#include "tproject.h"
#include "tscenehandle.h"
#include "tsceneproperties.h"
#include "ttool.h"
#include "txsheethandle.h"
#include "txshlevelhandle.h"
#include "txshsimplelevel.h"

#include "replacingfile.h"
#include "texception.h"
#include "tfilepath.h"
#include "tsystem.h"
#include "tundo.h"
#include "tunit.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QMainWindow>
#include <QCursor>
#include <QStringList>

#include <cmath>
#include <memory>
#include <vector>

namespace {

QString sceneDocTr(const char *text) { return QCoreApplication::translate("IoCmd", text); }

TSceneHandle *sceneDocHandle() { return TApp::instance()->getCurrentScene(); }

// The guard's list of modified files: at most five, then how many more.
const int kListedDirtyResources = 5;

// Enabled exactly when the scene has a file to go back to.
void updateRevertSceneCommand(KravoScene *scene) {
  bool exists = false;
  if (scene && !scene->getScenePath().isEmpty())
    exists = TSystem::doesExistFileOrLevel(scene->decodeFilePath(scene->getScenePath()));
  CommandManager::instance()->enable("MI_RevertScene", exists);
}

void refreshSceneFolder(KravoScene *scene, const TFilePath &scenePath) {
  if (scenePath.isEmpty()) return;
  const TFilePath decoded = scene ? scene->decodeFilePath(scenePath) : scenePath;
  FileBrowserHooks::refreshFolder(decoded.getParentDir());
}

// Restores the cursor however the load ends.
class SceneLoadWaitCursor {
public:
  SceneLoadWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~SceneLoadWaitCursor() { QApplication::restoreOverrideCursor(); }
  SceneLoadWaitCursor(const SceneLoadWaitCursor &) = delete;
  SceneLoadWaitCursor &operator=(const SceneLoadWaitCursor &) = delete;
};

// A scene of another project (or of none) has its files brought into the
// current project, as the import dialog decides.
void importSceneIntoCurrentProject(KravoScene *scene) {
  std::shared_ptr<TProject> current = TProjectManager::instance()->getCurrentProject();
  ResourceImportDialog importDialog;
  ResourceImporter importer(scene, current.get(), importDialog);
  SceneResources resources(scene, scene->getXsheet());
  resources.accept(&importer, true);
  scene->setScenePath(importer.getImportedScenePath());
  scene->setProject(current);
}

bool isSceneOfOtherProject(KravoScene *scene) {
  const TProject *sceneProject      = scene->getProject();
  std::shared_ptr<TProject> current = TProjectManager::instance()->getCurrentProject();
  if (!sceneProject || !sceneProject->isLoaded()) return true;
  return sceneProject->getProjectPath() != current->getProjectPath();
}

// Old scene files saved with settings this version reads differently.
void fixOldSceneSettings(KravoScene *scene) {
  TSceneHandle *handle = sceneDocHandle();
  TCamera *camera      = scene->getCurrentCamera();
  if (Preferences::instance()->getBoolValue(pixelsOnly) && camera) {
    const TPointD dpi = camera->getDpi();
    if (std::abs(dpi.x - Stage::standardDpi) >= 0.1 ||
        std::abs(dpi.y - Stage::standardDpi) >= 0.1) {
      const TDimensionD size = camera->getSize();
      camera->setRes(TDimension(int(size.lx * Stage::standardDpi),
                                int(size.ly * Stage::standardDpi)));
      handle->setDirtyFlag(true);
      TApp::instance()->getCurrentXsheet()->notifyXsheetChanged();
    }
  }

  const VersionNumber version = scene->getVersionNumber();
  if (version.first < 71 || (version.first == 71 && version.second < 1)) {
    QStringList names;
    TLevelSet *levels = scene->getLevelSet();
    for (int i = 0; i < levels->getLevelCount(); ++i) {
      TXshLevel *level       = levels->getLevel(i);
      TXshSimpleLevel *simple = level ? level->getSimpleLevel() : nullptr;
      if (!simple || simple->getPath().isEmpty() || simple->getPath().getUndottedType() != "png")
        continue;
      LevelProperties *properties = simple->getProperties();
      if (!properties->premultiply()) continue;
      properties->setDoPremultiply(false);
      names.append(QString::fromStdWString(simple->getName()));
    }
    if (!names.isEmpty()) {
      RkGui::info(sceneDocTr("The Premultiply options in the following levels are disabled, "
                             "since PNG files are premultiplied on loading in the current "
                             "version: %1")
                      .arg(names.join(", ")));
      handle->setDirtyFlag(true);
    }
  }
}

int countForbiddenLevels(KravoScene *scene) {
  int count         = 0;
  TLevelSet *levels = scene->getLevelSet();
  for (int i = 0; i < levels->getLevelCount(); ++i) {
    TXshLevel *level        = levels->getLevel(i);
    TXshSimpleLevel *simple = level ? level->getSimpleLevel() : nullptr;
    if (simple && simple->getProperties()->isForbidden()) ++count;
  }
  return count;
}

}  // namespace

namespace IoCmd {

RenderingSuspender::RenderingSuspender() {
  DocumentServices::instance()->suspendScenePreviews(true);
  DocumentServices::instance()->suspendFxPreviews(true);
  SwatchViewer::suspendRendering(true, true);
}

RenderingSuspender::~RenderingSuspender() {
  DocumentServices::instance()->suspendScenePreviews(false);
  DocumentServices::instance()->suspendFxPreviews(false);
  SwatchViewer::suspendRendering(false, true);
}

namespace {

// The scene the guard last let go while it was clean: a replacement that
// follows at once (a project switch then New Scene) does not ask again.
const KravoScene *s_releasedScene = nullptr;

// Empties the outgoing scene just before another takes its place, so its
// levels and caches are gone before the next scene loads.
void emptyOutgoingScene() {
  TApp *app            = TApp::instance();
  TSceneHandle *handle = app->getCurrentScene();
  KravoScene *scene    = handle->getScene();
  s_releasedScene      = nullptr;
  if (!scene) return;
  RenderingSuspender suspender;
  const TFilePath scenePath = scene->getScenePath();
  const TFilePath decoded   = scene->decodeFilePath(scenePath);
  scene->clear();
  handle->notifyCastChange();
  // The handle still points at the xsheet the clear deleted.
  TXsheetHandle *xsheetHandle = app->getCurrentXsheet();
  if (xsheetHandle->getXsheet() != scene->getXsheet())
    xsheetHandle->setXsheet(scene->getXsheet());
  else
    xsheetHandle->notifyXsheetSwitched();
  if (!scenePath.isEmpty()) FileBrowserHooks::refreshFolder(decoded.getParentDir());
  handle->setDirtyFlag(false);
}

}  // namespace

bool saveSceneIfNeeded(QString msg, bool *discarded) {
  if (discarded) *discarded = false;
  TApp *app            = TApp::instance();
  TSceneHandle *handle = app->getCurrentScene();
  QWidget *parent      = app->getMainWindow();
  KravoScene *scene    = handle->getScene();

  // Any change or switch of the scene takes the release back.
  static const bool watching = [handle] {
    const auto forget = [] { s_releasedScene = nullptr; };
    QObject::connect(handle, &TSceneHandle::sceneSwitched, forget);
    QObject::connect(handle, &TSceneHandle::sceneChanged, forget);
    QObject::connect(handle, &TSceneHandle::castChanged, forget);
    return true;
  }();
  Q_UNUSED(watching);
  // Already let go and untouched since.
  if (scene && scene == s_releasedScene && !handle->getDirtyFlag()) return true;
  s_releasedScene = nullptr;

  if (handle->getDirtyFlag()) {
    const QString question =
        sceneDocTr("%1: the current scene has been modified.\nWhat would you like to do?").arg(msg);
    const int answer =
        RkGui::MsgBox(question, sceneDocTr("Save All"), sceneDocTr("Save Scene Only"),
                      sceneDocTr("Discard Changes"), sceneDocTr("Cancel"), 0, parent);
    if (answer == 0 || answer == 4) return false;
    if (answer == 1 && !saveAll(0)) return false;
    if (answer == 2 && !saveScene(0)) return false;
    if (answer == 3 && discarded) *discarded = true;
  }

  if (scene) {
    QStringList dirtyResources;
    {
      SceneResources resources(scene, nullptr);
      resources.getDirtyResources(dirtyResources);
    }
    if (!dirtyResources.isEmpty()) {
      if (dirtyResources.size() > kListedDirtyResources) {
        const int more = dirtyResources.size() - kListedDirtyResources;
        dirtyResources = dirtyResources.mid(0, kListedDirtyResources);
        dirtyResources.append(sceneDocTr("and %1 more item(s).").arg(more));
      }
      const QString question = msg + ":" +
                               sceneDocTr(" The following file(s) have been modified.\n\n") +
                               "  " + dirtyResources.join("\n  ") + "\n" +
                               sceneDocTr("\nWhat would you like to do? ");
      const int answer = RkGui::MsgBox(question, sceneDocTr("Save Changes"),
                                       msg + sceneDocTr(" Anyway"), sceneDocTr("Cancel"), 0,
                                       parent);
      if (answer == 0 || answer == 3) return false;
      if (answer == 1) saveNonSceneFiles();
    }
  }

  // The scene itself stays whole: the caller may still refuse, and only the
  // step that puts another scene in place empties it.
  handle->setDirtyFlag(false);
  s_releasedScene = scene;
  return true;
}

namespace {

// A fresh untitled scene made current, the outgoing one already guarded.
void installNewScene() {
  emptyOutgoingScene();
  TApp *app = TApp::instance();
  app->getCurrentLevel()->setLevel(nullptr);
  IconGenerator::instance()->clearRequests();
  IconGenerator::instance()->clearSceneIcons();
  FullColorPalette::instance()->clear();
  CacheFxCommand::instance()->onNewScene();
  CacheFxCommand::instance()->onSceneLoaded();

  KravoScene *scene = new KravoScene();
  TCamera *camera   = scene->getCurrentCamera();
  const TDimension res(1920, 1080);
  camera->setRes(res);
  camera->setSize(TDimensionD(res.lx / Stage::standardDpi, res.ly / Stage::standardDpi), false,
                  false);
  scene->getProperties()->setBgColor(TPixel32::White);
  TProjectManager::instance()->initializeScene(scene);
  if (Preferences::instance()->getBoolValue(pixelsOnly)) {
    const TDimension current = camera->getRes();
    camera->setSize(
        TDimensionD(current.lx / Stage::standardDpi, current.ly / Stage::standardDpi), false,
        false);
  }

  TSceneHandle *handle = app->getCurrentScene();
  handle->setScene(scene);

  CleanupParameters *cleanup = scene->getProperties()->getCleanupParameters();
  PaletteController *palettes = app->getPaletteController();
  palettes->getCurrentCleanupPalette()->setPalette(cleanup->m_cleanupPalette.getPointer(), -1);
  palettes->editLevelPalette();

  refreshSceneFolder(scene, scene->getScenePath());

  DocumentServices::instance()->clearScenePreviews();
  DocumentServices::instance()->resetFxPreviews(true);

  handle->notifyNameSceneChange();
  IconGenerator::instance()->invalidateSceneIcon();

  if (TTool *tool = app->getCurrentTool()->getTool()) tool->reset();

  CommandManager::instance()->execute("T_Hand");
  CommandManager::instance()->enable("MI_SaveSubxsheetAs", false);

  handle->notifySceneChanged();
  handle->setDirtyFlag(false);

  app->getCurrentObject()->setIsSpline(false, false);
  app->getCurrentColumn()->setColumnIndex(0);

  CleanupParameters::GlobalParameters.assign(cleanup, true);
  CleanupPreviewCheck::instance()->setIsEnabled(false);
  CameraTestCheck::instance()->setIsEnabled(false);

  if (!app->isApplicationStarting()) QApplication::clipboard()->clear();

  TSelection::setCurrent(nullptr);
  TUndoManager::manager()->reset();

  updateRevertSceneCommand(scene);
  // The old scene, its undo history and previews are gone by now.
  TSystem::releaseFreedMemory();
}

}  // namespace

void newScene() {
  RenderingSuspender suspender;
  if (!saveSceneIfNeeded(sceneDocTr("New Scene"))) return;
  installNewScene();
}

bool loadScene(const TFilePath &path, bool updateRecentFile, bool checkSaveOldScene) {
  RenderingSuspender suspender;

  // Everything that can refuse the load without touching the current scene
  // is settled before the save guard: once the guard has gone on, the
  // outgoing scene is already empty.
  TFilePath scenePath = path;
  const bool isXdts   = scenePath.getUndottedType() == "xdts";
  if (scenePath.getUndottedType().empty()) scenePath = scenePath.withType("zmr");
  const std::string type = scenePath.getUndottedType();
  if (type != "zmr" && type != "xdts") {
    RkGui::error(sceneDocTr("File %1 doesn't look like a KRAVO Scene").arg(scenePath.getQString()));
    return false;
  }
  if (!TSystem::doesExistFileOrLevel(scenePath)) return false;
  // A sheet that cannot be opened is refused while the current scene is intact.
  if (isXdts && !DocumentServices::instance()->checkXdtsScene(scenePath)) return false;

  // Only a plain file is the mark of an interrupted save: a link of that
  // name is neither asked about nor removed.
  const TFilePath partialSave = ReplacingFile::partialSavePath(scenePath);
  const bool hasPartialSave   = ReplacingFile::hasPartialSave(scenePath);
  if (hasPartialSave) {
    const QString question =
        sceneDocTr("A prior save of Scene '%1' was critically interrupted. \n\nA partial save "
                   "file was generated and changes may be manually salvaged from '%2'.\n\nDo "
                   "you wish to continue loading the last good save or stop and try to salvage "
                   "the prior save?")
            .arg(scenePath.getQString(), partialSave.getQString());
    // Closing the box keeps the salvage file, as Cancel does.
    if (RkGui::MsgBox(question, sceneDocTr("Continue"), sceneDocTr("Cancel"), 0) != 1)
      return false;
  }

  if (checkSaveOldScene) {
    if (!saveSceneIfNeeded(sceneDocTr("Load Scene"))) return false;
    emptyOutgoingScene();
  }

  if (hasPartialSave) {
    try {
      TSystem::removeFileOrLevel(partialSave);
    } catch (const TException &e) {
      RkGui::warning(QString::fromStdWString(e.getMessage()));
    }
  }

  TProjectManager *projects               = TProjectManager::instance();
  std::shared_ptr<TProject> sceneProject = projects->loadSceneProject(scenePath);
  if (!sceneProject) {
    RkGui::warning(sceneDocTr("It is not possible to load the scene %1 because it does not "
                              "belong to any project.")
                       .arg(scenePath.getQString()));
  } else if (sceneProject->getProjectPath() != projects->getCurrentProjectPath()) {
    projects->setCurrentProjectPath(sceneProject->getProjectPath());
    FullColorPalette::instance()->clear();
  }

  TApp *app            = TApp::instance();
  TSceneHandle *handle = app->getCurrentScene();
  KravoScene *scene    = nullptr;
  bool partlyRead      = false;
  {
    SceneLoadWaitCursor waitCursor;

    app->getCurrentLevel()->setLevel(nullptr);
    TUndoManager::manager()->reset();
    IconGenerator::instance()->clearRequests();
    IconGenerator::instance()->clearSceneIcons();
    CacheFxCommand::instance()->onNewScene();

    scene = new KravoScene();
    try {
      if (isXdts) {
        if (!DocumentServices::instance()->loadXdtsScene(scene, scenePath)) {
          // Cancelled or failed: an untitled scene rather than an emptied one
          // named after the sheet.
          if (handle->getScene() != scene) delete scene;
          installNewScene();
          return false;
        }
      } else
        scene->load(scenePath, false);
      if (isSceneOfOtherProject(scene)) importSceneIntoCurrentProject(scene);
      VersionControlManager::instance()->setFrameRange(scene->getLevelSet(), false);
    } catch (const TException &e) {
      partlyRead = true;
      RkGui::warning(
          sceneDocTr("There were problems loading the scene %1.\nDetails:\n\n%2")
              .arg(scenePath.getQString(), QString::fromStdWString(e.getMessage())));
    } catch (...) {
      partlyRead = true;
      RkGui::warning(
          sceneDocTr("There were problems loading the scene %1.\n Some files may be missing.")
              .arg(scenePath.getQString()));
    }
    // Saving a partly read scene over its file would lose what was not read.
    scene->setPartlyLoaded(partlyRead);

    TProject *project = scene->getProject();
    if (project && !project->isLoaded()) {
      project->setFolder("project", scenePath);
      scene->setProject(project);
    }

    if (handle->getScene() == scene) {
      // The sheet's reader made the scene current while it was still empty
      // (its import dialog shows it); the views learn that it is filled now.
      handle->notifySceneSwitched();
      app->getCurrentXsheet()->notifyXsheetChanged();
    } else
      handle->setScene(scene);
    handle->notifyNameSceneChange();
    app->getCurrentFrame()->setFrame(0);
    app->getCurrentColumn()->setColumnIndex(0);

    TXshSimpleLevel *currentLevel = app->getCurrentLevel()->getSimpleLevel();
    app->getCurrentPalette()->setPalette(currentLevel ? currentLevel->getPalette() : nullptr, -1);
    app->getPaletteController()->editLevelPalette();
    app->getCurrentXsheet()->notifyXsheetSoundChanged();
    app->getCurrentObject()->setIsSpline(false, false);

    DocumentServices::instance()->clearScenePreviews();
    DocumentServices::instance()->resetFxPreviews(true);
    CleanupParameters::GlobalParameters.assign(scene->getProperties()->getCleanupParameters(),
                                               true);
    CacheFxCommand::instance()->onSceneLoaded();
    UnitParameters::setFieldGuideAspectRatio(scene->getProperties()->getFieldGuideAspectRatio());
    IconGenerator::instance()->invalidateSceneIcon();

    refreshSceneFolder(scene, scenePath);

    handle->setDirtyFlag(isXdts || partlyRead);

    History::instance()->addItem(scenePath);
    RecentFiles *recent = RecentFiles::instance();
    if (updateRecentFile) {
      const TProject *sceneProj = scene->getProject();
      const QString projectName =
          sceneProj ? QString::fromStdWString(sceneProj->getProjectPath().getWideName())
                    : QString();
      recent->addFilePath(scenePath.getQString(), RecentFiles::Scene, projectName);
    }
    recent->addFilePath(projects->getCurrentProjectPath().getParentDir().getQString(),
                        RecentFiles::Project);
  }

  if (countForbiddenLevels(scene) > 0)
    RkGui::warning(sceneDocTr("There were problems loading the scene %1.\nSome levels have not "
                              "been loaded because their version is not supported")
                       .arg(scenePath.getQString()));

  updateRevertSceneCommand(scene);
  fixOldSceneSettings(scene);

  // The old scene and its previews are gone by now.
  TSystem::releaseFreedMemory();

  const int cachingBehavior = Preferences::instance()->getIntValue(rasterLevelCachingBehavior);
  if (cachingBehavior != 0) levelStripServices()->loadAllUsedRasterLevelsAndPutInCache(cachingBehavior == 2);

  app->getPaletteController()->editLevelPalette();
  return true;
}

bool loadScene() {
  TSelectionHandle *selectionHandle = TApp::instance()->getCurrentSelection();
  TSelection *oldSelection          = selectionHandle->getSelection();

  std::vector<TFilePath> files;
  if (FileBrowserHooks::getSelectedFiles(files) && files.size() == 1 && !files[0].isEmpty() &&
      files[0].getUndottedType() == "zmr")
    return loadScene(files[0], true, true);

  if (ScenePopups::runLoadScene()) return true;
  if (selectionHandle->getSelection() != oldSelection) selectionHandle->setSelection(oldSelection);
  return false;
}

bool loadScene(KravoScene &scene, const TFilePath &scenePath, bool import) {
  Q_UNUSED(import);
  if (!TSystem::doesExistFileOrLevel(scenePath)) return false;
  scene.load(scenePath, false);
  TProject *project = scene.getProject();
  if (!project || !project->isLoaded()) return false;
  if (project->getProjectPath() != TProjectManager::instance()->getCurrentProjectPath())
    importSceneIntoCurrentProject(&scene);
  return true;
}

}  // namespace IoCmd
