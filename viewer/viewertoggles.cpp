#include "viewerregistrations.h"

#include "menuitemhandlers.h"
#include "sceneviewercontextmenu.h"
#include "sceneviewer.h"
#include "viewerpane.h"

#include "commandmanager.h"
#include "kravoscene.h"
#include "preferences.h"
#include "tapp.h"
#include "tobjecthandle.h"
#include "tscenehandle.h"
#include "tstageobject.h"
#include "tstageobjectspline.h"
#include "tstageobjecttree.h"
#include "tundo.h"
#include "txsheet.h"
#include "txsheethandle.h"

#include <QAction>

namespace {

// The checked state of a checkable command; false when it is not defined.
bool registrationsIsChecked(CommandId id, bool *defined = nullptr) {
  QAction *action = CommandManager::instance()->getAction(id);
  if (defined) *defined = action != nullptr;
  return action && action->isChecked();
}

// Stores the checked state of the command in a preference.
void registrationsStoreCheck(CommandId id, PreferencesItemId pref) {
  bool defined    = false;
  const bool on   = registrationsIsChecked(id, &defined);
  if (!defined) return;
  Preferences::instance()->setValue(pref, QVariant(on));
}

class ZeroThickToggle final : public MenuItemHandler {
public:
  ZeroThickToggle() : MenuItemHandler("MI_ZeroThick") {}
  void execute() override {
    bool defined = false;
    registrationsIsChecked("MI_ZeroThick", &defined);
    if (!defined) return;
    registrationsStoreCheck("MI_ZeroThick", show0ThickLines);
    // The scene draws differently: every view repaints it, and the scene
    // counts as changed.
    notifyZeroThickChanged();
  }
} zeroThickToggle;

class CursorOutlineToggle final : public MenuItemHandler {
public:
  CursorOutlineToggle() : MenuItemHandler("MI_CursorOutline") {}
  void execute() override { registrationsStoreCheck("MI_CursorOutline", cursorOutlineEnabled); }
} cursorOutlineToggle;

class ViewerIndicatorToggle final : public MenuItemHandler {
public:
  ViewerIndicatorToggle() : MenuItemHandler("MI_ViewerIndicator") {}
  void execute() override {
    registrationsStoreCheck("MI_ViewerIndicator", viewerIndicatorEnabled);
  }
} viewerIndicatorToggle;

}  // namespace
