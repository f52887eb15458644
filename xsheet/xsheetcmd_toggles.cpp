#include "xsheetcmd.h"

// Preference and view toggles of the xsheet. None keeps a history or marks
// the scene modified: the preferences are the user's, not the scene's.

#include "cellcommandcontext.h"
#include "xsheetviewer.h"

#include "commandmanager.h"
#include "dialogs.h"
#include "preferences.h"

#include <QAction>
#include <QObject>

namespace {

Preferences *togglesPrefs() { return Preferences::instance(); }

void togglesFlip(PreferencesItemId id) {
  togglesPrefs()->setValue(id, QVariant(!togglesPrefs()->getBoolValue(id)), true);
}

// A checkable toggle: Qt has flipped the check mark; the preference follows
// it unless both already agree (the mark was set from elsewhere).
bool togglesFollowCheckMark(CommandId id, PreferencesItemId pref) {
  const bool value = togglesPrefs()->getBoolValue(pref);
  QAction *action  = CommandManager::instance()->getAction(id, false);
  const bool check = action ? action->isChecked() : !value;
  if (value == check) return false;
  togglesPrefs()->setValue(pref, QVariant(check), true);
  return true;
}

}  // namespace

namespace XshCmd {

class ToggleCurrentTimeIndicatorCommand final : public MenuItemHandler {
public:
  ToggleCurrentTimeIndicatorCommand() : MenuItemHandler("MI_ToggleCurrentTimeIndicator") {}
  void execute() override { togglesFlip(currentTimelineEnabled); }
};

class ToggleAutoCreateCommand final : public MenuItemHandler {
public:
  ToggleAutoCreateCommand() : MenuItemHandler("MI_ToggleAutoCreate") {}
  void execute() override { togglesFollowCheckMark("MI_ToggleAutoCreate", EnableAutocreation); }
};

class ToggleCreationInHoldCellsCommand final : public MenuItemHandler {
public:
  ToggleCreationInHoldCellsCommand() : MenuItemHandler("MI_ToggleCreationInHoldCells") {}
  void execute() override {
    togglesFollowCheckMark("MI_ToggleCreationInHoldCells", EnableCreationInHoldCells);
  }
};

class ToggleAutoStretchCommand final : public MenuItemHandler {
public:
  ToggleAutoStretchCommand() : MenuItemHandler("MI_ToggleAutoStretch") {}
  void execute() override { togglesFollowCheckMark("MI_ToggleAutoStretch", EnableAutoStretch); }
};

class ToggleImplicitHoldCommand final : public MenuItemHandler {
public:
  ToggleImplicitHoldCommand() : MenuItemHandler("MI_ToggleImplicitHold") {}
  void execute() override {
    // The cells shown change meaning.
    if (togglesFollowCheckMark("MI_ToggleImplicitHold", EnableImplicitHold)) notifyXsheet();
  }
};

}  // namespace XshCmd

class ToggleXsheetCameraColumnCommand final : public MenuItemHandler {
public:
  ToggleXsheetCameraColumnCommand() : MenuItemHandler("MI_ToggleXsheetCameraColumn") {}
  void execute() override {
    if (!togglesPrefs()->getBoolValue(showKeyframesOnXsheetCellArea)) {
      RkGui::warning(QObject::tr(
          "Please enable \"Show Keyframes on Cell Area\" to show or hide the camera column."));
      return;
    }
    togglesFlip(showXsheetCameraColumn);
    notifyXsheet();
  }
};

class ToggleXsheetOpenCloseFolderCommand final : public MenuItemHandler {
public:
  ToggleXsheetOpenCloseFolderCommand() : MenuItemHandler("MI_ToggleOpenCloseFolder") {}
  void execute() override {
    if (XsheetViewer *viewer = app()->getCurrentXsheetViewer()) viewer->toggleCurrentFolderOpenClose();
  }
};

void XshCmd::installToggleCommands() {
  static ToggleCurrentTimeIndicatorCommand toggleCurrentTimeIndicator;
  static ToggleAutoCreateCommand toggleAutoCreate;
  static ToggleCreationInHoldCellsCommand toggleCreationInHoldCells;
  static ToggleAutoStretchCommand toggleAutoStretch;
  static ToggleImplicitHoldCommand toggleImplicitHold;
  static ToggleXsheetCameraColumnCommand toggleXsheetCameraColumn;
  static ToggleXsheetOpenCloseFolderCommand toggleOpenCloseFolder;
}
