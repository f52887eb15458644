#include "fileselection.h"

// The scene commands of the file selection: collecting assets, importing
// scenes into the current project, exporting scenes into another project,
// and exporting the open scene.

#include "commandmanager.h"
#include "dialogs.h"
#include "filebrowsermodel.h"
#include "filecommandservices.h"
#include "iocommand.h"
#include "kravoscene.h"
#include "progressdialog.h"
#include "resourcecollector.h"
#include "sceneresources.h"
#include "tapp.h"
#include "texception.h"
#include "tproject.h"
#include "tscenehandle.h"
#include "tsystem.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QObject>

#include <functional>
#include <memory>

namespace {

// The folder model shows the project's new or rewritten files.
void refreshCurrentProjectFolder() {
  const TFilePath projectPath = TProjectManager::instance()->getCurrentProjectPath();
  RkDirModel::instance()->refreshFolder(projectPath.getParentDir(), QModelIndex());
}

void reportSceneLoadError(const TFilePath &scenePath, const TException &e) {
  RkGui::error(QObject::tr("Error loading scene %1 :%2")
                   .arg(scenePath.getQString(), QString::fromStdWString(e.getMessage())));
}

void reportSceneLoadError(const TFilePath &scenePath) {
  RkGui::error(QObject::tr("Error loading scene %1").arg(scenePath.getQString()));
}

void reportSceneSaveError(const TFilePath &scenePath) {
  RkGui::error(
      QObject::tr("There was an error saving the %1 scene.").arg(scenePath.getQString()));
}

// Gathers the files one scene uses from outside its project into the project
// and saves the scene over its file when anything was gathered. A scene that
// cannot be loaded, collected or saved is reported, keeps its file and
// copies as they were, and counts 0.
int collectAssets(const TFilePath &scenePath) {
  KravoScene scene;
  try {
    scene.load(scenePath, false);
  } catch (const TException &e) {
    reportSceneLoadError(scenePath, e);
    return 0;
  } catch (...) {
    reportSceneLoadError(scenePath);
    return 0;
  }

  ResourceCollector collector(&scene);
  try {
    SceneResources resources(&scene, scene.getXsheet());
    resources.accept(&collector, true);
  } catch (const TException &e) {
    collector.removeCollectedFiles();
    RkGui::error(QObject::tr("There was an error collecting the assets of the %1 scene.\n%2")
                     .arg(scenePath.getQString(), QString::fromStdWString(e.getMessage())));
    return 0;
  } catch (...) {
    collector.removeCollectedFiles();
    RkGui::error(QObject::tr("There was an error collecting the assets of the %1 scene.")
                     .arg(scenePath.getQString()));
    return 0;
  }

  const int count = collector.getCollectedResourceCount();
  // A scene with nothing to gather is not rewritten.
  if (count > 0) {
    try {
      scene.save(scenePath);
    } catch (...) {
      // The scene file is as it was: the copies it would have named go.
      collector.removeCollectedFiles();
      reportSceneSaveError(scenePath);
      return 0;
    }
  }
  return count;
}

// Loads one scene as an import into the current project (its resources
// brought in, its path moved there) and saves it at its new path.
bool importScene(const TFilePath &scenePath) {
  KravoScene scene;
  try {
    IoCmd::loadScene(scene, scenePath, true);
  } catch (const TException &e) {
    reportSceneLoadError(scenePath, e);
    return false;
  } catch (...) {
    reportSceneLoadError(scenePath);
    return false;
  }

  try {
    // A scene that could not be read at all has no path to be saved at.
    if (scene.getScenePath().isEmpty()) throw TException("The scene has no path.");
    scene.save(scene.getScenePath());
  } catch (...) {
    reportSceneSaveError(scenePath);
    return false;
  }
  refreshCurrentProjectFolder();
  return true;
}

// Runs perScene on each file and adds up its results: one file directly,
// several under a window-modal progress dialog whose "Abort" stops the run
// between two scenes (the scene just handled still counts).
int runOnScenes(const std::vector<TFilePath> &files, const QString &label,
                const QString &objectName, const std::function<int(const TFilePath &)> &perScene) {
  if (files.size() == 1) return perScene(files.front());

  const int count = int(files.size());
  RkGui::ProgressDialog progress(label, QObject::tr("Abort"), 0, count,
                                 TApp::instance()->getMainWindow());
  progress.setObjectName(objectName);
  progress.setWindowModality(Qt::WindowModal);
  progress.show();
  int total = 0;
  for (int i = 1; i <= count; ++i) {
    total += perScene(files[i - 1]);
    progress.setValue(i);
    // The press of "Abort" arrives here.
    QCoreApplication::processEvents();
    if (progress.wasCanceled()) break;
  }
  progress.setValue(count);
  return total;
}

// The selection's export dialog, made on the first export and then given
// the new list, shown (not modal).
void showExportScenePopup(QPointer<QWidget> &popup, const std::vector<TFilePath> &files) {
  FileCommandServices *services = FileCommandServices::instance();
  if (!popup)
    popup = services->createExportScenePopup(files);
  else
    services->setExportScenes(popup, files);
  if (popup) popup->show();
}

}  // namespace

void FileSelection::collectAssets() {
  const std::vector<TFilePath> files = getSelectedFiles();
  if (files.empty()) return;

  const int total = runOnScenes(files, QObject::tr("Collecting assets..."),
                                "CollectAssetsProgress",
                                [](const TFilePath &path) { return ::collectAssets(path); });

  if (total == 0)
    RkGui::info(QObject::tr("There are no assets to collect"));
  else if (total == 1)
    RkGui::info(QObject::tr("One asset imported"));
  else
    RkGui::info(QObject::tr("%1 assets imported").arg(total));
  refreshCurrentProjectFolder();
}

void FileSelection::importScenes() {
  const std::vector<TFilePath> files = getSelectedFiles();
  if (files.empty()) return;

  const int total =
      runOnScenes(files, QObject::tr("Importing scenes..."), "ImportScenesProgress",
                  [](const TFilePath &path) { return ::importScene(path) ? 1 : 0; });

  if (total == 0)
    RkGui::info(QObject::tr("No scene imported"));
  else if (total == 1)
    RkGui::info(QObject::tr("One scene imported"));
  else
    RkGui::info(QObject::tr("%1 scenes imported").arg(total));
}

void FileSelection::exportScenes() {
  // Not filtered: the dialog decides what it exports.
  showExportScenePopup(m_exportScenePopup, getSelectedFiles());
}

void FileSelection::exportScene(TFilePath scenePath) {
  if (scenePath.isEmpty()) return;
  showExportScenePopup(m_exportScenePopup, {scenePath});
}

namespace {

// MI_ExportCurrentScene: the export dialog on the open scene, which must be
// saved as it is first. Each run shows a dialog of its own.
class ExportCurrentSceneCommandHandler final : public MenuItemHandler {
public:
  ExportCurrentSceneCommandHandler() : MenuItemHandler("MI_ExportCurrentScene") {}

  void execute() override {
    TSceneHandle *sceneHandle = TApp::instance()->getCurrentScene();
    if (!sceneHandle) return;
    KravoScene *scene = sceneHandle->getScene();
    if (!scene) return;

    if (sceneHandle->getDirtyFlag() || scene->isUntitled() ||
        !TSystem::doesExistFileOrLevel(scene->decodeFilePath(scene->getScenePath()))) {
      RkGui::warning(QCoreApplication::translate("MenuItemHandler",
                                                 "You must save the current scene first."));
      return;
    }

    FileSelection selection;
    selection.exportScene(scene->getScenePath());
  }
} exportCurrentSceneCommandHandler;

}  // namespace
