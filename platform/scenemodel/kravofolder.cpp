#include "kravofolder.h"

#include "tenv.h"
#include "tfilestatus.h"

#include <QDir>

namespace {

// The room choice of the preferences has one value so far.
const char *const kRoomChoice = "Default";

TFilePath systemFolder(const char *key) { return TEnv::getSystemVarPathValue(key); }

TFilePath childOf(const TFilePath &folder, const QString &name) {
  return folder.isEmpty() ? TFilePath() : folder + name;
}

// Template files are shipped inside the stuff folder's own profiles folder,
// whichever profiles folder the user's files go to.
TFilePath templateLayoutsFolder() {
  return childOf(childOf(TEnv::getStuffDir(), "profiles"), "layouts");
}

// Names come from code and from the command line ("-layout"): a sub-path is
// fine, a way out of the folder is not.
bool isInsideName(const QString &name) {
  if (name.isEmpty() || QDir::isAbsolutePath(name) || name.startsWith('/') ||
      name.startsWith('\\') || (name.size() > 1 && name[1] == ':'))
    return false;
  const QString clean = QDir::cleanPath(QString(name).replace('\\', '/'));
  return clean != "." && clean != ".." && !clean.startsWith("../");
}

TFilePath resolve(const TFilePath &mine, const TFilePath &shipped, const QString &name) {
  if (!isInsideName(name) || mine.isEmpty()) return TFilePath();
  const TFilePath myFile = mine + name;
  if (TFileStatus(myFile).doesExist()) return myFile;
  if (!shipped.isEmpty()) {
    const TFilePath shippedFile = shipped + name;
    if (TFileStatus(shippedFile).doesExist()) return shippedFile;
  }
  return myFile;
}

}  // namespace

TFilePath KravoFolder::getLibraryFolder() { return systemFolder("LIBRARY"); }

TFilePath KravoFolder::getCacheRootFolder() { return systemFolder("CACHEROOT"); }

TFilePath KravoFolder::getStudioPaletteFolder() { return systemFolder("STUDIOPALETTE"); }

TFilePath KravoFolder::getFxPresetFolder() { return systemFolder("FXPRESETS"); }

TFilePath KravoFolder::getPluginsFolder() { return childOf(TEnv::getStuffDir(), "plugins"); }

TFilePath KravoFolder::getProfileFolder() { return systemFolder("PROFILES"); }

TFilePath KravoFolder::getCrashReportFolder() { return childOf(getProfileFolder(), "crashrpt"); }

TFilePath KravoFolder::getMyModuleDir() { return TFilePath(TEnv::getProfileDir()); }

TFilePath KravoFolder::getTemplateModuleDir() {
  return childOf(templateLayoutsFolder(), "settings");
}

TFilePath KravoFolder::getModuleFile(const QString &name) {
  return resolve(getMyModuleDir(), getTemplateModuleDir(), name);
}

TFilePath KravoFolder::getModuleFile(const TFilePath &name) {
  return getModuleFile(name.getQString());
}

TFilePath KravoFolder::getMyRoomsDir() {
  return childOf(childOf(getMyModuleDir(), "layouts"), kRoomChoice);
}

TFilePath KravoFolder::getTemplateRoomsDir() {
  return childOf(childOf(templateLayoutsFolder(), "rooms"), kRoomChoice);
}

TFilePath KravoFolder::getRoomsFile(const QString &name) {
  return resolve(getMyRoomsDir(), getTemplateRoomsDir(), name);
}

TFilePath KravoFolder::getRoomsFile(const TFilePath &name) {
  return getRoomsFile(name.getQString());
}

TFilePath KravoFolder::getMyFavoritesFolder() { return childOf(getMyModuleDir(), "favorites"); }

TFilePath KravoFolder::getMyPalettesDir() { return childOf(getMyModuleDir(), "palettes"); }

TFilePath KravoFolder::getMyReslistPath(bool forCleanup) {
  return childOf(getMyModuleDir(), forCleanup ? "cleanupreslist.txt" : "reslist.txt");
}

TFilePath KravoFolder::getReslistPath(bool forCleanup) {
  return childOf(TEnv::getConfigDir(), forCleanup ? "cleanupreslist.txt" : "reslist.txt");
}
