#include "cellselection.h"

#include "cellcommandcontext.h"
#include "cellconversion.h"
#include "celldrawings.h"
#include "celleditcommands.h"
#include "cellholdsloops.h"
#include "cellinbetween.h"
#include "cellkeyframecommands.h"
#include "cellpaste.h"
#include "cellpasteduplicate.h"
#include "cellrangecommands.h"
#include "cellrename.h"
#include "cellrenumber.h"
#include "cellstepcommands.h"
#include "keyframedata.h"
#include "menuitemhandlers.h"
#include "xsheetcommands.h"
#include "xsheetviewer.h"

#include "commandmanager.h"
#include "tapp.h"
#include "tfilepath.h"
#include "tselectionhandle.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshcell.h"
#include "txshcellcolumn.h"
#include "txshcolumn.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>

#include <algorithm>
#include <set>

namespace {

// Whether the rectangle shows one raster level everywhere, which may then be
// resized as a canvas. Runs on every selection change: the level's kind is
// tested first, and stored cells are compared without a copy.
bool containsOnlyOneRasterLevel(int r0, int c0, int r1, int c1) {
  TXsheet *xsh = currentXsheet();
  if (!xsh) return false;
  TXshLevel *level = xsh->getCell(r0, c0).m_level.getPointer();
  if (!level) return false;
  const int type = level->getType();
  if (type != KVX_XSHLEVEL && type != OVL_XSHLEVEL && type != KVH_XSHLEVEL) return false;
  if (type == OVL_XSHLEVEL) {
    static const std::set<std::string> movieTypes = {"psd", "gif", "mp4", "webm", "mov"};
    if (movieTypes.count(level->getPath().getUndottedType())) return false;
  }
  for (int c = c0; c <= c1; ++c) {
    TXshColumn *anyColumn        = xsh->getColumn(c);
    const TXshCellColumn *column = anyColumn ? anyColumn->getCellColumn() : nullptr;
    if (!column) return false;
    for (int r = r0; r <= r1; ++r) {
      const TXshCell &stored = column->getStoredCell(r);
      // An empty row may show a hold or a loop.
      const TXshLevel *shown =
          stored.isEmpty() ? column->getCell(r).m_level.getPointer() : stored.m_level.getPointer();
      if (shown != level) return false;
    }
  }
  return true;
}

// The viewer last entered, else the first one shown: a scene just opened may
// not have had the pointer over any.
XsheetViewer *selectAllViewer() {
  XsheetViewer *current = TApp::instance()->getCurrentXsheetViewer();
  if (current && current->isVisible()) return current;
  for (QWidget *window : QApplication::topLevelWidgets()) {
    if (!window->isVisible()) continue;
    if (XsheetViewer *viewer = qobject_cast<XsheetViewer *>(window)) return viewer;
    for (XsheetViewer *viewer : window->findChildren<XsheetViewer *>())
      if (viewer->isVisible()) return viewer;
  }
  return nullptr;
}

// Select All with nothing selected, or an empty selection that has no Select
// All of its own, takes every cell of the sheet. Something else selected is
// left alone, and the status bar says what the command needs.
class SelectAllCellsCommand final : public MenuItemHandler {
public:
  SelectAllCellsCommand() : MenuItemHandler("MI_SelectAll") {}
  void execute() override {
    TApp *app               = TApp::instance();
    const TSelection *other = app->getCurrentSelection()->getSelection();
    XsheetViewer *viewer    = selectAllViewer();
    if (!viewer || (other && !other->isEmpty())) {
      QAction *action = CommandManager::instance()->getAction("MI_SelectAll");
      app->showCommandNeeds("MI_SelectAll", action ? action->text().remove('&') : QString());
      return;
    }
    TCellSelection *selection = viewer->getCellSelection();
    selection->makeCurrent();
    selection->selectAll();
  }
};

}  // namespace

void XsheetGUI::installSelectAllCommand() { static SelectAllCellsCommand selectAll; }

TCellSelection::TCellSelection() { setAlternativeCommandNames(); }

TCellSelection::TCellSelection(const TCellSelection &other)
    : CellRangeSelection(other), m_range(other.m_range) {
  setAlternativeCommandNames();
}

TCellSelection::TCellSelection(const Range &range) : m_range(range) {
  setAlternativeCommandNames();
}

TCellSelection::TCellSelection(int r0, int c0, int r1, int c1) {
  setAlternativeCommandNames();
  selectCells(r0, c0, r1, c1);
}

TCellSelection::~TCellSelection() {}

void TCellSelection::selectCells(int r0, int c0, int r1, int c1) {
  if (r1 < r0) std::swap(r0, r1);
  if (c1 < c0) std::swap(c0, c1);
  m_range.m_c0 = c0;
  m_range.m_r0 = r0;
  m_range.m_c1 = c1;
  m_range.m_r1 = r1;
  CommandManager::instance()->enable("MI_CanvasSize", containsOnlyOneRasterLevel(r0, c0, r1, c1));
}

void TCellSelection::selectCell(int row, int col) { selectCells(row, col, row, col); }

void TCellSelection::selectAll() {
  TXsheet *xsh = currentXsheet();
  if (!xsh) return;
  const int rows = xsh->getFrameCount(), columns = xsh->getColumnCount();
  if (rows <= 0 || columns <= 0) return;
  selectCells(0, 0, rows - 1, columns - 1);
  TApp::instance()->getCurrentSelection()->notifySelectionChanged();
}

void TCellSelection::selectNone() { m_range = Range(); }

void TCellSelection::getSelectedCells(int &r0, int &c0, int &r1, int &c1) const {
  r0 = m_range.m_r0;
  c0 = m_range.m_c0;
  r1 = m_range.m_r1;
  c1 = m_range.m_c1;
}

bool TCellSelection::areAllColSelectedLocked() const {
  TXsheet *xsh = currentXsheet();
  if (!xsh) return true;
  for (int c = m_range.m_c0; c <= m_range.m_c1; ++c) {
    TXshColumn *column = xsh->getColumn(c);
    if (column && !column->isLocked(true)) return false;
  }
  return true;
}

void TCellSelection::enableCommands() {
  auto bind = [this](const char *id, void (TCellSelection::*method)()) {
    enableCommand(id, new CommandHandlerHelper<TCellSelection>(this, method));
  };
  bind("MI_SelectAll", &TCellSelection::selectAll);
  bind("MI_Autorenumber", &TCellSelection::dRenumberCells);
  bind("MI_Reverse", &TCellSelection::reverseCells);
  bind("MI_Swing", &TCellSelection::swingCells);
  bind("MI_Random", &TCellSelection::randomCells);
  bind("MI_Increment", &TCellSelection::incrementCells);
  bind("MI_ResetStep", &TCellSelection::resetStepCells);
  bind("MI_IncreaseStep", &TCellSelection::increaseStepCells);
  bind("MI_DecreaseStep", &TCellSelection::decreaseStepCells);
  bind("MI_Step2", &TCellSelection::step2Cells);
  bind("MI_Step3", &TCellSelection::step3Cells);
  bind("MI_Step4", &TCellSelection::step4Cells);
  bind("MI_Each2", &TCellSelection::each2Cells);
  bind("MI_Each3", &TCellSelection::each3Cells);
  bind("MI_Each4", &TCellSelection::each4Cells);
  bind("MI_Rollup", &TCellSelection::rollupCells);
  bind("MI_Rolldown", &TCellSelection::rolldownCells);
  bind("MI_TimeStretch", &TCellSelection::openTimeStretchPopup);
  bind("MI_CloneLevel", &TCellSelection::cloneLevel);
  bind("MI_SetKeyframes", &TCellSelection::setKeyframes);
  bind("MI_ShiftKeyframesDown", &TCellSelection::shiftKeyframesDown);
  bind("MI_ShiftKeyframesUp", &TCellSelection::shiftKeyframesUp);
  bind("MI_Copy", &TCellSelection::copyCells);
  bind("MI_Paste", &TCellSelection::doPaste);
  // With keyframes on the clipboard the keyframe paste is offered first; the
  // overwrite paste bound after it for the same id is the one kept.
  // A program without a GUI has no clipboard to look at.
  if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) &&
      dynamic_cast<const TKeyframeData *>(QApplication::clipboard()->mimeData()))
    bind("MI_PasteInto", &TCellSelection::pasteKeyframesInto);
  bind("MI_Cut", &TCellSelection::cutCells);
  bind("MI_Clear", &TCellSelection::clearCells);
  bind("MI_Insert", &TCellSelection::insertCells);
  bind("MI_ClearFrames", &TCellSelection::clearFrames);
  bind("MI_RemoveCells", &TCellSelection::removeCells);
  bind("MI_PasteInto", &TCellSelection::overWritePasteCells);
  bind("MI_FillEmptyCell", &TCellSelection::fillEmptyCell);
  bind("MI_Reframe1", &TCellSelection::reframe1Cells);
  bind("MI_Reframe2", &TCellSelection::reframe2Cells);
  bind("MI_Reframe3", &TCellSelection::reframe3Cells);
  bind("MI_Reframe4", &TCellSelection::reframe4Cells);
  bind("MI_ConvertToKravoRaster", &TCellSelection::convertToKravoRaster);
  bind("MI_ConvertVectorToVector", &TCellSelection::convertVectortoVector);
  bind("MI_ReframeWithEmptyInbetweens", &TCellSelection::reframeWithEmptyInbetweens);
  bind("MI_PasteNumbers", &TCellSelection::overwritePasteNumbers);
  bind("MI_PasteCellContent", &TCellSelection::pasteCells);
  bind("MI_CreateBlankDrawing", &TCellSelection::createBlankDrawings);
  bind("MI_Duplicate", &TCellSelection::duplicateFrames);
  bind("MI_PasteDuplicate", &TCellSelection::pasteDuplicateCells);
  bind("MI_StopFrameHold", &TCellSelection::stopFrameHold);
  bind("MI_InbetweenLinear", &TCellSelection::inbetweenLinear);
  bind("MI_InbetweenEaseIn", &TCellSelection::inbetweenEaseIn);
  bind("MI_InbetweenEaseOut", &TCellSelection::inbetweenEaseOut);
  bind("MI_InbetweenEaseInOut", &TCellSelection::inbetweenEaseInOut);
  bind("MI_LoopFrames", &TCellSelection::loopFrames);
  bind("MI_RemoveFrameLoop", &TCellSelection::removeFrameLoop);
}

bool TCellSelection::isEnabledCommand(const std::string &commandId) {
  static const std::set<std::string> commands = {
      "MI_Autorenumber", "MI_Reverse", "MI_Swing", "MI_Random", "MI_Increment", "MI_ResetStep",
      "MI_IncreaseStep", "MI_DecreaseStep", "MI_Step2", "MI_Step3", "MI_Step4", "MI_Each2",
      "MI_Each3", "MI_Each4", "MI_Rollup", "MI_Rolldown", "MI_TimeStretch", "MI_CloneLevel",
      "MI_SetKeyframes", "MI_ShiftKeyframesDown", "MI_ShiftKeyframesUp", "MI_Copy", "MI_Paste",
      "MI_PasteInto", "MI_Cut", "MI_Clear", "MI_Insert", "MI_Reframe1", "MI_Reframe2",
      "MI_Reframe3", "MI_Reframe4", "MI_ReframeWithEmptyInbetweens", "MI_Undo", "MI_Redo",
      "MI_PasteNumbers", "MI_PasteCellContent", "MI_ConvertToKravoRaster",
      "MI_ConvertVectorToVector", "MI_CreateBlankDrawing", "MI_FillEmptyCell",
      "MI_StopFrameHold", "MI_InbetweenLinear", "MI_InbetweenEaseIn", "MI_InbetweenEaseOut",
      "MI_InbetweenEaseInOut", "MI_LoopFrames", "MI_RemoveFrameLoop"};
  return commands.count(commandId) > 0;
}

void TCellSelection::setAlternativeCommandNames() {
  auto tr = [](const char *text) { return QCoreApplication::translate("TCellSelection", text); };
  m_alternativeCommandNames = {{"MI_Copy", tr("Copy Cells")},
                               {"MI_Paste", tr("Paste Cells")},
                               {"MI_PasteInto", tr("Overwrite Paste Cells")},
                               {"MI_Cut", tr("Cut Cells")},
                               {"MI_Clear", tr("Delete Cells")},
                               {"MI_Insert", tr("Insert Cells")}};
}

// Range commands.
void TCellSelection::dRenumberCells() { CellRenumberCmd::dRenumberCells(*this); }
void TCellSelection::reverseCells() { CellRangeCmd::reverseCells(*this); }
void TCellSelection::swingCells() { CellRangeCmd::swingCells(*this); }
void TCellSelection::randomCells() { CellRangeCmd::randomCells(*this); }
void TCellSelection::incrementCells() { CellRangeCmd::incrementCells(*this); }
void TCellSelection::rollupCells() { CellRangeCmd::rollupCells(*this); }
void TCellSelection::rolldownCells() { CellRangeCmd::rolldownCells(*this); }
void TCellSelection::resetStepCells() { CellStepCmd::resetStepCells(*this); }
void TCellSelection::increaseStepCells() { CellStepCmd::increaseStepCells(*this); }
void TCellSelection::decreaseStepCells() { CellStepCmd::decreaseStepCells(*this); }
void TCellSelection::stepCells(int step) { CellStepCmd::stepCells(*this, step); }
void TCellSelection::eachCells(int each) { CellStepCmd::eachCells(*this, each); }

// Keyframes of the selected columns.
void TCellSelection::setKeyframes() { CellKeyframeCmd::setKeyframes(*this); }
void TCellSelection::shiftKeyframes(int direction) {
  CellKeyframeCmd::shiftKeyframes(*this, direction);
}

// Copy, cut, delete, insert and clear.
void TCellSelection::copyCells() { CellEditCmd::copyCells(*this); }
void TCellSelection::cutCells(bool withoutCopy) { CellEditCmd::cutCells(*this, withoutCopy); }
void TCellSelection::deleteCells(bool withShift) { CellEditCmd::deleteCells(*this, withShift); }
void TCellSelection::insertCells() { CellEditCmd::insertCells(*this); }
void TCellSelection::clearFrames() { CellEditCmd::clearFrames(*this); }

// Pastes.
void TCellSelection::doPaste() { CellPasteCmd::doPaste(*this); }
void TCellSelection::pasteCells() { CellPasteCmd::pasteCells(*this); }
void TCellSelection::overWritePasteCells() { CellPasteCmd::overWritePasteCells(*this); }
void TCellSelection::pasteKeyframesInto() { CellPasteCmd::pasteKeyframesInto(*this); }
void TCellSelection::overwritePasteNumbers() { CellPasteCmd::overwritePasteNumbers(*this); }
void TCellSelection::pasteDuplicateCells() { CellPasteDuplicateCmd::pasteDuplicateCells(*this); }

// Typed cells.
void TCellSelection::renameCells(TXshCell &cell) { CellRenameCmd::renameCells(*this, cell); }
void TCellSelection::renameMultiCells(QList<TXshCell> &cells) {
  CellRenameCmd::renameMultiCells(*this, cells);
}

// Drawings in cells.
void TCellSelection::createBlankDrawings() { CellDrawingsCmd::createBlankDrawings(*this); }
void TCellSelection::createBlankDrawing(int row, int col, bool multiple) {
  CellDrawingsCmd::createBlankDrawing(*this, row, col, multiple);
}
void TCellSelection::duplicateFrames() { CellDrawingsCmd::duplicateFrames(*this); }
void TCellSelection::duplicateFrame(int row, int col, bool multiple) {
  CellDrawingsCmd::duplicateFrame(*this, row, col, multiple);
}
void TCellSelection::fillEmptyCell() { CellDrawingsCmd::fillEmptyCell(*this); }

// Conversion.
void TCellSelection::convertToKravoRaster() { CellConversionCmd::convertToKravoRaster(*this); }
void TCellSelection::convertVectortoVector() { CellConversionCmd::convertVectortoVector(*this); }
bool TCellSelection::areOnlyVectorCellsSelected() {
  return CellConversionCmd::areOnlyVectorCellsSelected(*this);
}

void TCellSelection::inbetween(TInbetween::TweenAlgorithm algorithm) {
  CellInbetweenCmd::inbetween(*this, algorithm);
}

// Holds and loops.
void TCellSelection::stopFrameHold() { CellHoldsLoopsCmd::stopFrameHold(*this); }
void TCellSelection::stopFrameHold(int row, int col, bool multiple) {
  CellHoldsLoopsCmd::stopFrameHold(*this, row, col, multiple);
}
void TCellSelection::loopFrames() { CellHoldsLoopsCmd::loopFrames(*this); }
void TCellSelection::loopFrameRange(int col, int r0, int r1) {
  CellHoldsLoopsCmd::loopFrameRange(col, r0, r1);
}
void TCellSelection::removeFrameLoop() { CellHoldsLoopsCmd::removeFrameLoop(*this); }
void TCellSelection::removeFrameLoopRange(int col, int r0, int r1) {
  CellHoldsLoopsCmd::removeFrameLoopRange(col, r0, r1);
}
