// Start-up of the folder model: once the main window exists, the model joins
// the folder-listener registry (which makes it) and reads the scene the
// window starts with.

#include "filebrowsermodel.h"
#include "folderlistenermanager.h"
#include "startuphooks.h"

namespace {

struct DirModelStartupRegistration {
  DirModelStartupRegistration() {
    StartupHooks::addAfterMainWindow([] {
      FolderListenerManager::instance()->addListener(RkDirModel::instance());
      RkDirModel::instance()->forceRefresh();
    });
  }
};

const DirModelStartupRegistration dirModelStartupRegistration;

}  // namespace
