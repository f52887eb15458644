#include "startupiocmd.h"

#include "mainwindow.h"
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
#include <QString>

#include <memory>

namespace {

QString tr(const char *text) { return QCoreApplication::translate("StartupIoCmd", text); }

TSceneHandle *sceneHandle() { return TApp::instance()->getCurrentScene(); }

QString projectName(const KravoScene *scene) {
  const TProject *project = scene ? scene->getProject() : nullptr;
  return project ? project->getName() : QString("-");
}

void addCurrentProjectToRecent() {
  const TFilePath projectPath = TProjectManager::instance()->getCurrentProjectPath();
  if (!projectPath.isEmpty())
    RecentFiles::instance()->addFilePath(projectPath.getParentDir().getQString(),
                                         RecentFiles::Project);
}

}  // namespace

namespace StartupIoCmd {

bool saveSceneIfNeeded(const QString &msg) {
  if (MainWindow *window = qobject_cast<MainWindow *>(TApp::instance()->getMainWindow()))
    return window->saveSceneIfNeeded(msg);
  return !sceneHandle()->getDirtyFlag();
}

void newScene() {
  if (!saveSceneIfNeeded(tr("New Scene"))) return;
  TSceneHandle *handle = sceneHandle();
  handle->setScene(new KravoScene());
  handle->notifySceneChanged(false);
  TUndoManager::manager()->reset();
  handle->setDirtyFlag(false);
}

bool saveScene(int flags) {
  Q_UNUSED(flags);
  TSceneHandle *handle = sceneHandle();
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
  RecentFiles::instance()->addFilePath(path.getQString(), RecentFiles::Scene, projectName(scene));
  return true;
}

bool loadScene(const TFilePath &path, bool updateRecentFile, bool checkSaveOldScene) {
  if (checkSaveOldScene && !saveSceneIfNeeded(tr("Load Scene"))) return false;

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

  const QString name   = projectName(scene.get());
  TSceneHandle *handle = sceneHandle();
  handle->setScene(scene.release());
  handle->notifySceneSwitched();
  TUndoManager::manager()->reset();

  if (updateRecentFile)
    RecentFiles::instance()->addFilePath(path.getQString(), RecentFiles::Scene, name);
  addCurrentProjectToRecent();
  return true;
}

}  // namespace StartupIoCmd
