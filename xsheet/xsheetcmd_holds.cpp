#include "xsheetcmd.h"

// Converting the sheet between explicit and implicit holds. The rewrite keeps
// no history: the question tells the user to save first.

#include "cellcommandcontext.h"
#include "playrange.h"

#include "commandmanager.h"
#include "dialogs.h"
#include "kravoscene.h"
#include "txsheet.h"

#include <QAction>
#include <QObject>

namespace XshCmd {

void convertHoldType(int holdType) {
  KravoScene *scene = currentScene();
  TXsheet *xsh      = scene ? scene->getXsheet() : nullptr;
  if (!xsh) return;
  const bool toExplicit = holdType == 1;
  const QString text =
      QObject::tr("Converting scene to use %1 Holds can only be undone using 'Revert Scene'. "
                  "Save before converting.\nDo you want to continue?")
          .arg(toExplicit ? QObject::tr("Explicit") : QObject::tr("Implicit"));
  if (RkGui::MsgBox(text, QObject::tr("Continue"), QObject::tr("Cancel"), 0, nullptr) != 1) return;

  // The preference follows the sheet's new convention through its toggle.
  QAction *implicitHold = CommandManager::instance()->getAction("MI_ToggleImplicitHold", false);
  if (toExplicit) {
    int r0, r1, step;
    XsheetGUI::getPlayRange(r0, r1, step);
    xsh->convertToExplicitHolds(r1);
    if (implicitHold && implicitHold->isChecked()) implicitHold->activate(QAction::Trigger);
  } else {
    xsh->convertToImplicitHolds();
    if (implicitHold && !implicitHold->isChecked()) implicitHold->activate(QAction::Trigger);
  }
  setSceneDirty();
  notifyXsheet();
}

class ConvertToImplicitHoldsCommand final : public MenuItemHandler {
public:
  ConvertToImplicitHoldsCommand() : MenuItemHandler("MI_ConvertToImplicitHolds") {}
  void execute() override { convertHoldType(0); }
};

class ConvertToExplicitHoldsCommand final : public MenuItemHandler {
public:
  ConvertToExplicitHoldsCommand() : MenuItemHandler("MI_ConvertToExplicitHolds") {}
  void execute() override { convertHoldType(1); }
};

}  // namespace XshCmd

void XshCmd::installHoldCommands() {
  static ConvertToImplicitHoldsCommand convertToImplicitHolds;
  static ConvertToExplicitHoldsCommand convertToExplicitHolds;
}
