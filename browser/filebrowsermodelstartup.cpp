// Start-up of the folder model: once the main window exists, the model joins
// the folder-listener registry (which makes it) and reads the scene the
// window starts with.

#include "filebrowser.h"
#include "filebrowsermodel.h"
#include "fileselection.h"
#include "folderlistenermanager.h"
#include "startuphooks.h"
#include "tapp.h"
#include "tselectionhandle.h"
#include "versioncontrol.h"

namespace {

struct DirModelStartupRegistration {
  DirModelStartupRegistration() {
    StartupHooks::addAfterMainWindow([] {
      RkDirModel *model = RkDirModel::instance();
      FolderListenerManager::instance()->addListener(model);
      model->forceRefresh();
    });
    // Dialogs that remove local copies re-list the folder they emptied.
    VersionControl::setFolderRefresher([](const QString &folder) {
      TSelection *selection = TApp::instance()->getCurrentSelection()->getSelection();
      if (auto *files = dynamic_cast<FileSelection *>(selection)) files->selectNone();
      FileBrowser::refreshFolder(TFilePath(folder));
    });
  }
};

const DirModelStartupRegistration dirModelStartupRegistration;

}  // namespace
