#include "xsheetcmd.h"

// The registry of the xsheet-wide commands, and the cell-mark commands.

#include "cellcommandcontext.h"
#include "cellmarkundo.h"
#include "commandmanager.h"
#include "tapp.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "txshcolumn.h"
#include "txsheet.h"
#include "txsheethandle.h"

#include <string>

class SetCellMarkCommand final : public MenuItemHandler {
  int m_markId;

public:
  explicit SetCellMarkCommand(int markId)
      : MenuItemHandler(("MI_SetCellMark" + std::to_string(markId)).c_str()), m_markId(markId) {}

  void execute() override {
    TApp *app     = TApp::instance();
    TXsheet *xsh  = app->getCurrentXsheet()->getXsheet();
    const int row = app->getCurrentFrame()->getFrame();
    const int col = app->getCurrentColumn()->getColumnIndex();
    TXshColumn *column = xsh ? xsh->getColumn(col) : nullptr;
    if (!column || !column->getCellColumn() || row < 0) return;
    doAndAdd(new XsheetGUI::SetCellMarkUndo(row, col, m_markId));
  }
};

void XshCmd::installCellMarkCommands() {
  // Made once: later calls find them registered.
  static SetCellMarkCommand mark0(0), mark1(1), mark2(2), mark3(3), mark4(4), mark5(5), mark6(6), mark7(7),
      mark8(8), mark9(9), mark10(10), mark11(11);
}

void XshCmd::installXsheetCommandRegistry() {
  installToggleCommands();
  installSceneFrameCommands();
  installGlobalKeyframeCommands();
  installDrawingSubstitutionCommands();
  installNewColumnCommands();
  installHoldCommands();
  installKeySelectionCommands();
  installKeySegmentCommands();
  installPrintXsheetCommand();
  installCellMarkCommands();
  installMarkerCommands();
}
