#include "filebrowser.h"

#include "fileselection.h"
#include "foldertreeframe.h"
#include "rkdirtreeview.h"

#include "tselectionhandle.h"

// Stub bodies: the folder view and its items are being written (owner p6).

FileBrowser::FileBrowser(QWidget *parent, Qt::WindowFlags, bool, bool)
    : FileBrowserWidget(parent) {
  setObjectName("FileBrowser");
}

FileBrowser::~FileBrowser() {}

void FileBrowser::refreshCurrentFolderItems() {}
void FileBrowser::setUnregisteredFolder(const TFilePath &) {}
void FileBrowser::setFilterTypes(const QStringList &types) { m_filter = types; }
int FileBrowser::findIndexWithPath(TFilePath path) {
  for (int i = 0; i < int(m_items.size()); ++i)
    if (m_items[i].m_path == path) return i;
  return -1;
}
void FileBrowser::readInfo(Item &item) { item.m_validInfo = true; }
void FileBrowser::readFrameCount(Item &item) { item.m_frameCount = 0; }
void FileBrowser::refreshData() {}
int FileBrowser::getItemCount() const { return int(m_items.size()); }
QVariant FileBrowser::getItemData(int, DataType, bool) { return QVariant(); }
void FileBrowser::sortByDataModel(DataType, bool) {}
bool FileBrowser::isSceneItem(int) const { return false; }
FileSelection *FileBrowser::getSelection() const { return nullptr; }
void FileBrowser::selectItems(const std::vector<TFilePath> &) {}

namespace {

class FileBrowserHooksImpl final : public FileBrowserHooks::Browser {
public:
  void refreshFolder(const TFilePath &folder) override { FileBrowser::refreshFolder(folder); }
  bool getSelectedFiles(std::vector<TFilePath> &files) override {
    auto *selection = dynamic_cast<FileSelection *>(TSelection::getCurrent());
    if (!selection) return false;
    selection->getSelectedFiles(files);
    return true;
  }
  FileBrowserWidget *createBrowser(QWidget *parent, bool multiSelectionEnabled) override {
    return new FileBrowser(parent, Qt::WindowFlags(), false, multiSelectionEnabled);
  }
  FolderTreeWidget *createFolderTree(QWidget *parent) override {
    return new FolderTreeFrame(parent);
  }
};

// The program takes every object of the libraries: the browser is in place
// before the first dialog is made.
struct FileBrowserHooksInstaller {
  FileBrowserHooksInstaller() { FileBrowser::installHooks(); }
} fileBrowserHooksInstaller;

}  // namespace

void FileBrowser::installHooks() {
  static FileBrowserHooksImpl hooks;
  FileBrowserHooks::install(&hooks);
}
