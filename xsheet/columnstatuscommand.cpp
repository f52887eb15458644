// The commands that switch the lock, preview and camstand toggles of groups
// of columns at once. None of them records an undo.

#include "xsheetcommands.h"

#include "columnselection.h"
#include "commandmanager.h"
#include "preferences.h"
#include "tapp.h"
#include "tcolumnhandle.h"
#include "toolhandle.h"
#include "tscenehandle.h"
#include "tselectionhandle.h"
#include "ttool.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshcolumn.h"
#include "txshfoldercolumn.h"
#include "xsheetviewer.h"

#include <vector>

namespace {

enum ColumnStatusCmdBit {
  CMD_LOCK             = 1,
  CMD_UNLOCK           = 2,
  CMD_TOGGLE_LOCK      = 4,
  CMD_ENABLE_PREVIEW   = 8,
  CMD_DISABLE_PREVIEW  = 16,
  CMD_TOGGLE_PREVIEW   = 32,
  CMD_ENABLE_CAMSTAND  = 64,
  CMD_DISABLE_CAMSTAND = 128,
  CMD_TOGGLE_CAMSTAND  = 256
};

enum ColumnStatusTarget { TARGET_ALL = 0, TARGET_SELECTED = 1, TARGET_CURRENT = 2, TARGET_OTHER = 3, TARGET_UPPER = 4 };

const int columnStatusLockBits     = CMD_LOCK | CMD_UNLOCK | CMD_TOGGLE_LOCK;
const int columnStatusCamstandBits = CMD_ENABLE_CAMSTAND | CMD_DISABLE_CAMSTAND | CMD_TOGGLE_CAMSTAND;

bool columnStatusIsFolder(TXshColumn *column) { return column->getFolderColumn() != nullptr; }

// Switches one column; true when the column needs the folder follow-up.
bool applyColumnStatus(TXshColumn *column, int cmd, int target, bool on) {
  const bool folder = columnStatusIsFolder(column);
  switch (cmd) {
  case CMD_LOCK:
    column->lock(on);
    return folder && column->isLocked();
  case CMD_UNLOCK:
    column->lock(!on);
    return folder && !column->isLocked();
  case CMD_TOGGLE_LOCK:
    column->lock(!column->isLocked(true));
    return false;
  case CMD_ENABLE_PREVIEW:
    column->setPreviewVisible(on);
    return column->isPreviewVisible();
  case CMD_DISABLE_PREVIEW:
    column->setPreviewVisible(!on);
    return folder && !column->isPreviewVisible();
  case CMD_TOGGLE_PREVIEW:
    column->setPreviewVisible(!column->isPreviewVisible(true));
    return false;
  case CMD_ENABLE_CAMSTAND:
    column->setCamstandVisible(on);
    return column->isCamstandVisible();
  case CMD_DISABLE_CAMSTAND:
    column->setCamstandVisible(!on);
    if (target == TARGET_UPPER) return column->isCamstandVisible();
    return folder && !column->isCamstandVisible();
  case CMD_TOGGLE_CAMSTAND:
    column->setCamstandVisible(!column->isCamstandVisible());
    return false;
  }
  return false;
}

// Carries a switched column's state to the folders around it (a member made
// visible shows its folders) or to the members of a switched folder.
void followUpColumnStatus(TXsheet *xsh, int col, int cmd) {
  TXshColumn *column = xsh->getColumn(col);
  if (!column) return;
  const int count = xsh->getColumnCount();
  if (column->isInFolder()) {
    const QStack<int> folderIds = column->getFolderIdStack();
    for (int c = col + 1; c < count; ++c) {
      TXshColumn *other = xsh->getColumn(c);
      TXshFolderColumn *folder = other ? other->getFolderColumn() : nullptr;
      if (!folder || !folderIds.contains(folder->getFolderColumnFolderId())) continue;
      if (cmd == CMD_ENABLE_PREVIEW) folder->setPreviewVisible(true);
      if (cmd == CMD_ENABLE_CAMSTAND || cmd == CMD_DISABLE_CAMSTAND) folder->setCamstandVisible(true);
    }
  }
  if (TXshFolderColumn *folder = column->getFolderColumn()) {
    const int folderId = folder->getFolderColumnFolderId();
    for (int c = col - 1; c >= 0; --c) {
      TXshColumn *member = xsh->getColumn(c);
      if (!member || !member->isContainedInFolder(folderId)) continue;
      if (cmd == CMD_ENABLE_PREVIEW || cmd == CMD_DISABLE_PREVIEW)
        member->setPreviewVisible(folder->isPreviewVisible());
      else if (cmd == CMD_ENABLE_CAMSTAND || cmd == CMD_DISABLE_CAMSTAND)
        member->setCamstandVisible(folder->isCamstandVisible());
      else if (cmd == CMD_LOCK || cmd == CMD_UNLOCK)
        member->lock(folder->isLocked());
    }
  }
}

class ColumnsStatusCommand final : public MenuItemHandler {
  int m_cmd, m_target;

public:
  ColumnsStatusCommand(CommandId id, int cmd, int target) : MenuItemHandler(id), m_cmd(cmd), m_target(target) {}

  void execute() override {
    TApp *app = TApp::instance();
    TXsheet *xsh = app->getCurrentXsheet()->getXsheet();
    if (!xsh) return;

    // The column a header menu was opened on, else the current one.
    XsheetViewer *viewer = app->getCurrentXsheetViewer();
    int cc = viewer ? viewer->getMenuColumnTarget() : -999;
    if (cc < -1) cc = app->getCurrentColumn()->getColumnIndex();

    TColumnSelection *selection = dynamic_cast<TColumnSelection *>(app->getCurrentSelection()->getSelection());
    if (selection && selection->isEmpty()) selection = nullptr;

    const int firstCol = Preferences::instance()->isXsheetCameraColumnVisible() ? -1 : 0;
    std::vector<int> followUp;
    bool viewerUpdate = false, soundChanged = false;

    for (int col = firstCol; col < xsh->getColumnCount(); ++col) {
      if (col >= 0 && xsh->isColumnEmpty(col)) continue;
      TXshColumn *column = xsh->getColumn(col);
      if (!column) continue;

      const bool isSelected = selection ? selection->isColumnSelected(col) : col == cc;
      bool inverted = false;
      switch (m_target) {
      case TARGET_SELECTED:
        if (!isSelected) continue;
        break;
      case TARGET_CURRENT:
        inverted = col != cc;
        break;
      case TARGET_OTHER:
        inverted = col == cc;
        break;
      case TARGET_UPPER:
        if (col < cc) continue;
        inverted = col == cc;
        break;
      default:
        break;
      }

      const bool needsFollowUp = applyColumnStatus(column, m_cmd, m_target, !inverted);
      if (m_cmd & columnStatusLockBits) viewerUpdate = true;
      if (m_cmd & columnStatusCamstandBits) {
        if (column->getSoundColumn()) soundChanged = true;
        viewerUpdate = true;
      }
      if (needsFollowUp && m_target != TARGET_ALL) followUp.push_back(col);
    }

    for (int col : followUp) followUpColumnStatus(xsh, col, m_cmd);

    if (soundChanged) app->getCurrentXsheet()->notifyXsheetSoundChanged();
    app->getCurrentXsheet()->notifyXsheetChanged();
    app->getCurrentScene()->setDirtyFlag(true);
    TTool *tool = app->getCurrentTool()->getTool();
    if (viewerUpdate && tool && tool->getViewer()) tool->getViewer()->invalidateToolStatus();
  }
};

}  // namespace

void XsheetGUI::installColumnStatusCommands() {
  // Made once: later calls find them registered.
  static ColumnsStatusCommand activateAll("MI_ActivateAllColumns", CMD_ENABLE_CAMSTAND, TARGET_ALL);
  static ColumnsStatusCommand deactivateAll("MI_DeactivateAllColumns", CMD_DISABLE_CAMSTAND, TARGET_ALL);
  static ColumnsStatusCommand activateThisOnly("MI_ActivateThisColumnOnly", CMD_ENABLE_CAMSTAND, TARGET_CURRENT);
  static ColumnsStatusCommand toggleActivation("MI_ToggleColumnsActivation", CMD_TOGGLE_CAMSTAND, TARGET_ALL);
  static ColumnsStatusCommand activateSelected("MI_ActivateSelectedColumns", CMD_ENABLE_CAMSTAND, TARGET_SELECTED);
  static ColumnsStatusCommand deactivateSelected("MI_DeactivateSelectedColumns", CMD_DISABLE_CAMSTAND,
                                                 TARGET_SELECTED);
  static ColumnsStatusCommand deactivateUpper("MI_DeactivateUpperColumns", CMD_DISABLE_CAMSTAND, TARGET_UPPER);
  static ColumnsStatusCommand enableAll("MI_EnableAllColumns", CMD_ENABLE_PREVIEW, TARGET_ALL);
  static ColumnsStatusCommand disableAll("MI_DisableAllColumns", CMD_DISABLE_PREVIEW, TARGET_ALL);
  static ColumnsStatusCommand enableThisOnly("MI_EnableThisColumnOnly", CMD_ENABLE_PREVIEW, TARGET_CURRENT);
  static ColumnsStatusCommand swapEnabled("MI_SwapEnabledColumns", CMD_TOGGLE_PREVIEW, TARGET_ALL);
  static ColumnsStatusCommand enableSelected("MI_EnableSelectedColumns", CMD_ENABLE_PREVIEW, TARGET_SELECTED);
  static ColumnsStatusCommand disableSelected("MI_DisableSelectedColumns", CMD_DISABLE_PREVIEW, TARGET_SELECTED);
  static ColumnsStatusCommand lockAll("MI_LockAllColumns", CMD_LOCK, TARGET_ALL);
  static ColumnsStatusCommand unlockAll("MI_UnlockAllColumns", CMD_UNLOCK, TARGET_ALL);
  static ColumnsStatusCommand lockThisOnly("MI_LockThisColumnOnly", CMD_LOCK, TARGET_CURRENT);
  static ColumnsStatusCommand toggleLocks("MI_ToggleColumnLocks", CMD_TOGGLE_LOCK, TARGET_ALL);
  static ColumnsStatusCommand lockSelected("MI_LockSelectedColumns", CMD_LOCK, TARGET_SELECTED);
  static ColumnsStatusCommand unlockSelected("MI_UnlockSelectedColumns", CMD_UNLOCK, TARGET_SELECTED);
}
