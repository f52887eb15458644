#include "filebrowser.h"

#include "fileselection.h"
#include "rkdirtreeview.h"
#include "versioncontrolnodes.h"

#include "commandmanager.h"
#include "iconutils.h"
#include "preferences.h"
#include "tfilepath.h"
#include "tfiletype.h"

#include <QAction>
#include <QMenu>

#include <vector>

// The browser's context menu: the file commands by id (their label, icon and
// shortcut come from the command manager, their handlers from the file
// selection or the application), the load and rename actions of the browser,
// and the "Version Control" submenu inside working copies.

namespace {

// Adds the command's action; an id the program never defined adds nothing.
void addBrowserMenuCommand(QMenu *menu, CommandId id) {
  if (QAction *action = CommandManager::instance()->getAction(id)) menu->addAction(action);
}

bool isOldBrowserLevelType(const TFilePath &path) {
  const std::string type = path.getUndottedType();
  return type == "kvx" || type == "kvu";
}

bool isBrowserSequence(const TFilePath &path) { return path.getDots() == ".."; }

}  // namespace

QMenu *FileBrowser::getContextMenu(QWidget *parent, int index) {
  FileSelection *selection = getSelection();
  if (!selection) return nullptr;

  const std::vector<TFilePath> files = selection->getSelectedFiles();
  const bool refreshEntry = !Preferences::instance()->getBoolValue(watchFileSystemEnabled);

  auto *menu = new QMenu(parent);

  if (files.empty()) {
    addBrowserMenuCommand(menu, "MI_ShowFolderContents");
    addBrowserMenuCommand(menu, "MI_SelectAll");
    if (refreshEntry) addBrowserMenuCommand(menu, "MI_RefreshTree");
    return menu;
  }

  TFilePath clicked;
  if (index >= 0 && index < int(m_items.size())) clicked = m_items[index].m_path;
  const std::string clickedType = clicked.isEmpty() ? std::string() : clicked.getUndottedType();

  bool areResources = true, areScenes = false, areFullcolor = true;
  bool allViewable = true, anyOldLevel = false, convertible = true;
  const bool firstIsPli = files.front().getUndottedType() == "pli";
  const bool firstIsOld = isOldBrowserLevelType(files.front());
  for (const TFilePath &path : files) {
    const TFileType::Type kind = TFileType::getInfo(path);
    const bool old             = isOldBrowserLevelType(path);
    if (kind == TFileType::UNKNOW_FILE) areResources = false;
    if (TFileType::isScene(kind)) areScenes = true;
    if (!(kind & TFileType::RASTER_IMAGE)) areFullcolor = false;
    if (!TFileType::isViewable(kind) && path.getUndottedType() != "qsd") allViewable = false;
    if (old) anyOldLevel = true;
    // "pli" levels, and the old raster levels, convert only among their own kind.
    if ((path.getUndottedType() == "pli") != firstIsPli || old != firstIsOld) convertible = false;
  }

  if (files.size() == 1 && files.front().getUndottedType() == "zmr")
    addBrowserMenuCommand(menu, "MI_LoadScene");

  if (areResources) {
    const QString title = clickedType == "zmr" ? tr("Load As Sub-Scene") : tr("Load");
    QAction *load       = menu->addAction(createQIcon("import", false, true), title);
    connect(load, &QAction::triggered, this, &FileBrowser::loadResources);
    menu->addSeparator();
  }

  addBrowserMenuCommand(menu, "MI_DuplicateFile");
  if (!areScenes) {
    addBrowserMenuCommand(menu, "MI_Copy");
    addBrowserMenuCommand(menu, "MI_Paste");
  }
  addBrowserMenuCommand(menu, "MI_Clear");
  addBrowserMenuCommand(menu, "MI_ShowFolderContents");
  addBrowserMenuCommand(menu, "MI_SelectAll");
  addBrowserMenuCommand(menu, "MI_FileInfo");

  if (clickedType == "zmr" || clickedType == "tab") {
    menu->addSeparator();
    addBrowserMenuCommand(menu, "MI_AddToBatchRenderList");
    addBrowserMenuCommand(menu, "MI_AddToBatchCleanupList");
  }

  if (allViewable) {
    if (!anyOldLevel) addBrowserMenuCommand(menu, "MI_ViewFile");
    if (convertible) addBrowserMenuCommand(menu, "MI_ConvertFiles");
    if (areFullcolor)
      addBrowserMenuCommand(menu, "MI_SeparateColors");
    else
      menu->addSeparator();
  }

  const bool oneFile = files.size() == 1;
  if (oneFile) {
    QAction *rename = menu->addAction(createQIcon("rename", false, true), tr("Rename"));
    connect(rename, &QAction::triggered, this, &FileBrowser::renameAsKravoLevel);
  }

  if (clickedType == "zmr") {
    menu->addSeparator();
    addBrowserMenuCommand(menu, "MI_CollectAssets");
    addBrowserMenuCommand(menu, "MI_ImportScenes");
    addBrowserMenuCommand(menu, "MI_ExportScenes");
  }

  if (m_folderTreeView &&
      dynamic_cast<RkDirVersionControlNode *>(m_folderTreeView->getCurrentNode())) {
    const int status = getItemData(index, VersionControlStatus).toInt();
    // A missing file offers only what brings it back, and the refresh.
    if (status == VC_Missing) menu->clear();

    auto *vcMenu = new QMenu(tr("Version Control"), menu);
    using Slot = void (FileBrowser::*)();
    auto addVc = [this, vcMenu](const QString &text, Slot slot) {
      QAction *action = vcMenu->addAction(text);
      connect(action, &QAction::triggered, this, slot);
    };
    const TFilePath &first = files.front();
    auto addRevisionEntry  = [&]() {
      addVc(tr("Get Revision..."), oneFile && !isBrowserSequence(first)
                                        ? &FileBrowser::getRevisionHistory
                                        : &FileBrowser::getRevisionVersionControl);
    };

    switch (status) {
    case VC_ReadOnly: {
      addVc(tr("Edit"), &FileBrowser::editVersionControl);
      const std::string type = first.getUndottedType();
      if (type == "wbn" || type == "pli" || isBrowserSequence(first))
        addVc(tr("Edit Frame Range..."), &FileBrowser::editFrameRangeVersionControl);
      addVc(tr("Get"), &FileBrowser::getVersionControl);
      addVc(tr("Delete"), &FileBrowser::deleteVersionControl);
      vcMenu->addSeparator();
      addRevisionEntry();
      break;
    }
    case VC_ToUpdate:
      if (oneFile) addVc(tr("Edit"), &FileBrowser::updateAndEditVersionControl);
      addVc(tr("Get"), &FileBrowser::getVersionControl);
      vcMenu->addSeparator();
      addRevisionEntry();
      break;
    case VC_Modified:
      addVc(tr("Put..."), &FileBrowser::putVersionControl);
      addVc(tr("Revert"), &FileBrowser::revertVersionControl);
      break;
    case VC_Edited:
      addVc(tr("Unlock"), &FileBrowser::unlockVersionControl);
      break;
    case VC_Unversioned:
      addVc(tr("Put..."), &FileBrowser::putVersionControl);
      break;
    case VC_Locked:
      if (oneFile) {
        addVc(tr("Unlock"), &FileBrowser::unlockVersionControl);
        addVc(tr("Edit Info"), &FileBrowser::showLockInformation);
      }
      break;
    case VC_Missing:
      addVc(tr("Get"), &FileBrowser::getVersionControl);
      if (oneFile) {
        vcMenu->addSeparator();
        addVc(tr("Revision History..."), isBrowserSequence(first)
                                             ? &FileBrowser::getRevisionVersionControl
                                             : &FileBrowser::getRevisionHistory);
      }
      break;
    case VC_PartialLocked:
      addVc(tr("Get"), &FileBrowser::getVersionControl);
      if (oneFile) {
        addVc(tr("Edit Frame Range..."), &FileBrowser::editFrameRangeVersionControl);
        addVc(tr("Edit Info"), &FileBrowser::showFrameRangeLockInfo);
      }
      break;
    case VC_PartialEdited:
      addVc(tr("Get"), &FileBrowser::getVersionControl);
      if (oneFile) {
        addVc(tr("Unlock Frame Range"), &FileBrowser::unlockFrameRangeVersionControl);
        addVc(tr("Edit Info"), &FileBrowser::showFrameRangeLockInfo);
      }
      break;
    case VC_PartialModified:
      addVc(tr("Get"), &FileBrowser::getVersionControl);
      if (oneFile) {
        addVc(tr("Put..."), &FileBrowser::putFrameRangeVersionControl);
        addVc(tr("Revert"), &FileBrowser::revertFrameRangeVersionControl);
      }
      break;
    default:
      break;
    }

    if (vcMenu->isEmpty())
      delete vcMenu;
    else {
      // No separator above the submenu when it opens the menu (a missing file).
      if (!menu->isEmpty()) menu->addSeparator();
      menu->addMenu(vcMenu);
    }
  }

  if (refreshEntry) {
    menu->addSeparator();
    addBrowserMenuCommand(menu, "MI_RefreshTree");
  }
  return menu;
}
