#pragma once

// The settings tests' profile: home, stuff and profile folders and the
// sandbox project, all inside the test's temporary folder.

#include "tapp.h"

#include "kravoscene.h"
#include "tlevelset.h"
#include "tproject.h"
#include "tscenehandle.h"
#include "txshlevel.h"

#include "tenv.h"
#include "tundo.h"

#include <QDir>
#include <QTemporaryDir>

inline bool setUpSettingsTestEnvironment(const QTemporaryDir &dir) {
  if (!dir.isValid()) return false;
  qputenv("HOME", dir.path().toLocal8Bit());
  if (!QDir().mkpath(dir.filePath("stuff/config"))) return false;
  if (!TEnv::setArgPathValue("QUILBOROOT", dir.filePath("stuff").toStdString())) return false;
  if (!TEnv::setArgPathValue("PROFILES", dir.filePath("profiles").toStdString())) return false;
  TEnv::setProfileDir(dir.filePath("profile"));
  return TProjectManager::instance()->createSandboxIfNeeded();
}

// A new untitled scene, clean, with an empty history.
inline void resetSettingsTestScene() {
  // A modified scene or level would be asked about before it is replaced.
  TSceneHandle *handle = TApp::instance()->getCurrentScene();
  if (KravoScene *scene = handle->getScene())
    for (int i = 0; i < scene->getLevelSet()->getLevelCount(); ++i)
      scene->getLevelSet()->getLevel(i)->setDirtyFlag(false);
  handle->setDirtyFlag(false);
  TApp::instance()->init();
  TUndoManager::manager()->reset();
  TApp::instance()->getCurrentScene()->setDirtyFlag(false);
}
