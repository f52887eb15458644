#include "filebrowserhooks.h"

FileBrowserWidget::FileBrowserWidget(QWidget *parent, Qt::WindowFlags flags)
    : QFrame(parent, flags) {}

FileBrowserWidget::~FileBrowserWidget() {}

void FileBrowserWidget::addFilterType(const QString &type) {
  if (!m_filter.contains(type, Qt::CaseSensitive)) m_filter.append(type);
}

void FileBrowserWidget::removeFilterType(const QString &type) {
  const int index = m_filter.indexOf(type);
  if (index >= 0) m_filter.removeAt(index);
}

void FileBrowserWidget::setFolder(const TFilePath &folder, bool, bool forceUpdate, bool) {
  if (folder == m_folder && !forceUpdate) return;
  m_folder = folder;
}

FolderTreeWidget::FolderTreeWidget(QWidget *parent) : QFrame(parent) {}

FolderTreeWidget::~FolderTreeWidget() {}

namespace FileBrowserHooks {
namespace {

Browser *&installedBrowser() {
  static Browser *browser = nullptr;
  return browser;
}

}  // namespace

FileBrowserWidget *Browser::createBrowser(QWidget *parent, bool) {
  return new FileBrowserWidget(parent);
}

FolderTreeWidget *Browser::createFolderTree(QWidget *parent) {
  return new FolderTreeWidget(parent);
}

void install(Browser *browser) { installedBrowser() = browser; }

Browser *installed() {
  static Browser defaults;
  Browser *browser = installedBrowser();
  return browser ? browser : &defaults;
}

void refreshFolder(const TFilePath &folder) { installed()->refreshFolder(folder); }

bool getSelectedFiles(std::vector<TFilePath> &files) {
  return installed()->getSelectedFiles(files);
}

FileBrowserWidget *createBrowser(QWidget *parent, bool multiSelectionEnabled) {
  return installed()->createBrowser(parent, multiSelectionEnabled);
}

FolderTreeWidget *createFolderTree(QWidget *parent) {
  return installed()->createFolderTree(parent);
}

}  // namespace FileBrowserHooks
