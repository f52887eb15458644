#pragma once

// What the cleanup tests share: the program's folders and profile inside the
// test's temporary folder, and the sandbox project as the current one.
// Header-only.

#include "preferences.h"
#include "tproject.h"

#include "tenv.h"

#include <QDir>
#include <QTemporaryDir>

// False when a folder could not be made or the project could not be set.
inline bool setUpCleanupProfile(const QTemporaryDir &dir) {
  if (!dir.isValid() || !QDir().mkpath(dir.filePath("stuff/config"))) return false;
  if (!TEnv::setArgPathValue("QUILBOROOT", dir.filePath("stuff").toStdString()) ||
      !TEnv::setArgPathValue("PROFILES", dir.filePath("profiles").toStdString()))
    return false;
  TEnv::setProfileDir(dir.filePath("profile"));
  Preferences::instance()->load();
  TProjectManager *projects = TProjectManager::instance();
  return projects->createSandboxIfNeeded() &&
         projects->setCurrentProjectPath(
             TFilePath(dir.filePath("stuff/projects/sandbox/sandbox.zmrproject")));
}
