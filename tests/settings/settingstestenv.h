#pragma once

// The settings tests' profile: home, stuff and profile folders and the
// sandbox project, all inside the test's temporary folder.

#include "tenv.h"
#include "tproject.h"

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
