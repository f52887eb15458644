#include "documentcommands.h"

#include "recentfiles.h"
#include "tapp.h"

#include "dialogs.h"

#include "kravoscene.h"
#include "tproject.h"
#include "tscenehandle.h"

#include "texception.h"
#include "tfilepath.h"
#include "tundo.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QString>

#include <memory>

namespace {

QString documentTr(const char *text) {
  return QCoreApplication::translate("DocumentCommands", text);
}

TSceneHandle *currentSceneHandle() { return TApp::instance()->getCurrentScene(); }

QString sceneProjectName(const KravoScene *scene) {
  const TProject *project = scene ? scene->getProject() : nullptr;
  return project ? project->getName() : QString("-");
}

}  // namespace

bool DocumentCommands::saveSceneIfNeeded(const QString &msg) {
  TSceneHandle *handle = currentSceneHandle();
  if (!handle->getDirtyFlag()) return true;

  const QString question =
      documentTr("%1: the current scene has been modified.\nWhat would you like to do?").arg(msg);
  const int answer =
      RkGui::MsgBox(question, documentTr("Save All"), documentTr("Save Scene Only"),
                    documentTr("Discard Changes"), documentTr("Cancel"), 0,
                    TApp::instance()->getMainWindow());
  switch (answer) {
  case 1:
    if (!saveAll(0)) return false;
    break;
  case 2:
    if (!saveScene(0)) return false;
    break;
  case 3:
    break;
  default:
    return false;
  }
  handle->setDirtyFlag(false);
  return true;
}

void DocumentCommands::newScene() {
  if (!saveSceneIfNeeded(documentTr("New Scene"))) return;
  TSceneHandle *handle = currentSceneHandle();
  handle->setScene(new KravoScene());
  handle->notifySceneChanged(false);
  TUndoManager::manager()->reset();
  handle->setDirtyFlag(false);
}

bool DocumentCommands::saveScene(int flags) {
  Q_UNUSED(flags);
  TSceneHandle *handle = currentSceneHandle();
  KravoScene *scene    = handle->getScene();
  if (!scene || scene->isUntitled()) return false;
  const TFilePath path = scene->getScenePath();

  TApp *app = TApp::instance();
  app->setSaveInProgress(true);
  bool saved = false;
  try {
    scene->save(path);
    saved = true;
  } catch (const TException &e) {
    RkGui::error(QString::fromStdWString(e.getMessage()));
  }
  app->setSaveInProgress(false);
  if (!saved) return false;

  handle->setDirtyFlag(false);
  RecentFiles::instance()->addFilePath(path.getQString(), RecentFiles::Scene,
                                       sceneProjectName(scene));
  return true;
}

bool DocumentCommands::saveAll(int flags) { return saveScene(flags); }

void DocumentCommands::saveNonSceneFiles() {}

bool DocumentCommands::loadScene(const TFilePath &path, bool updateRecentFile,
                                 bool checkSaveOldScene) {
  if (checkSaveOldScene && !saveSceneIfNeeded(documentTr("Load Scene"))) return false;

  std::unique_ptr<KravoScene> scene(new KravoScene());
  try {
    scene->load(path);
  } catch (const TException &e) {
    RkGui::error(QString::fromStdWString(e.getMessage()));
    return false;
  }

  TProjectManager *projects = TProjectManager::instance();
  const TProject *project   = scene->getProject();
  if (project && project->isLoaded() &&
      project->getProjectPath() != projects->getCurrentProjectPath())
    projects->setCurrentProjectPath(project->getProjectPath());

  const QString name   = sceneProjectName(scene.get());
  TSceneHandle *handle = currentSceneHandle();
  handle->setScene(scene.release());
  handle->notifySceneSwitched();
  TUndoManager::manager()->reset();

  RecentFiles *recent = RecentFiles::instance();
  if (updateRecentFile) recent->addFilePath(path.getQString(), RecentFiles::Scene, name);
  const TFilePath projectPath = projects->getCurrentProjectPath();
  if (!projectPath.isEmpty())
    recent->addFilePath(projectPath.getParentDir().getQString(), RecentFiles::Project);
  return true;
}
