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
      RkDirModel *model = RkDirModel::instance();
      FolderListenerManager::instance()->addListener(model);
      model->forceRefresh();
    });
  }
};

const DirModelStartupRegistration dirModelStartupRegistration;

}  // namespace
