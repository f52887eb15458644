#include "cellholdsloops.h"

#include "cellcommandcontext.h"
#include "cellselection.h"

#include "dialogs.h"
#include "tapp.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "tundo.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshcell.h"
#include "txshcolumn.h"
#include "txshlevel.h"
#include "txshlevelhandle.h"
#include "txshleveltypes.h"

#include <QObject>

#include <algorithm>
#include <utility>

namespace {

void notifyXsheetChanged() { TApp::instance()->getCurrentXsheet()->notifyXsheetChanged(); }

class StopFrameHoldUndo final : public TUndo {
  TXshLevelP m_level;
  TXshCell m_oldCell;  // as stored: empty where the row only held implicitly
  int m_row, m_col;

public:
  StopFrameHoldUndo(const TXshLevelP &level, const TXshCell &oldCell, int row, int col)
      : m_level(level), m_oldCell(oldCell), m_row(row), m_col(col) {}

  void redo() const override {
    currentXsheet()->setCell(m_row, m_col, TXshCell(m_level, TFrameId(TFrameId::STOP_FRAME)));
    notifyXsheetChanged();
  }
  void undo() const override {
    TXsheet *xsh = currentXsheet();
    xsh->clearCells(m_row, m_col, 1);
    if (!m_oldCell.isEmpty()) xsh->setCell(m_row, m_col, m_oldCell);
    notifyXsheetChanged();
  }
  int getSize() const override { return sizeof(*this); }
  QString getHistoryString() override { return QObject::tr("Set Stop Frame Hold"); }
  int getHistoryType() override { return HistoryType::Xsheet; }
};

class LoopFramesUndo final : public TUndo {
  int m_r0, m_r1, m_c;

  void setLoop(bool present) const {
    TXshColumn *column = currentXsheet()->getColumn(m_c);
    if (!column) return;
    if (present)
      column->addLoop(m_r0, m_r1);
    else
      column->removeLoop(m_r0, m_r1);
    notifyXsheetChanged();
  }

public:
  LoopFramesUndo(int r0, int r1, int c) : m_r0(r0), m_r1(r1), m_c(c) {}
  void redo() const override { setLoop(true); }
  void undo() const override { setLoop(false); }
  int getSize() const override { return sizeof(*this); }
  QString getHistoryString() override { return QObject::tr("Loop Frames"); }
  int getHistoryType() override { return HistoryType::Xsheet; }
};

class RemoveFrameLoopUndo final : public TUndo {
  int m_r0, m_r1, m_c;
  int m_index;  // the loop's place in the column's list, where undo puts it back

public:
  RemoveFrameLoopUndo(int r0, int r1, int c, int index)
      : m_r0(r0), m_r1(r1), m_c(c), m_index(index) {}

  void redo() const override {
    TXshColumn *column = currentXsheet()->getColumn(m_c);
    if (!column) return;
    column->removeLoop(m_r0, m_r1);
    notifyXsheetChanged();
  }
  void undo() const override {
    TXshColumn *column = currentXsheet()->getColumn(m_c);
    if (!column) return;
    QList<std::pair<int, int>> loops = column->getLoops();
    loops.insert(std::min(m_index, loops.size()), std::make_pair(m_r0, m_r1));
    column->setLoops(loops);
    notifyXsheetChanged();
  }
  int getSize() const override { return sizeof(*this); }
  QString getHistoryString() override { return QObject::tr("Remove Frames Loop"); }
  int getHistoryType() override { return HistoryType::Xsheet; }
};

// A column whose loops may change: it exists and is not locked, like the
// columns a stop frame may be written into.
TXshColumn *editableColumn(int col) {
  TXshColumn *column = col >= 0 ? currentXsheet()->getColumn(col) : nullptr;
  return column && !column->isLocked(true) ? column : nullptr;
}

// Each returns whether it recorded a change.
bool loopRange(int col, int r0, int r1) {
  TXshColumn *column = editableColumn(col);
  if (!column || column->isEmpty() || column->getSoundColumn() ||
      column->getSoundTextColumn() || column->getFolderColumn())
    return false;
  if (column->isInLoopRange(r0) || column->isInLoopRange(r1)) return false;
  TUndoManager::manager()->add(new LoopFramesUndo(r0, r1, col));
  column->addLoop(r0, r1);
  return true;
}

bool removeLoopAt(TXshColumn *column, int col, int row) {
  if (!column->isInLoopRange(row)) return false;
  const std::pair<int, int> loop = column->getLoopWithRow(row);
  const int index                = column->getLoops().indexOf(loop);
  TUndoManager::manager()->add(new RemoveFrameLoopUndo(loop.first, loop.second, col, index));
  column->removeLoop(loop);
  return true;
}

bool removeLoopRange(int col, int r0, int r1) {
  TXshColumn *column = editableColumn(col);
  if (!column || !column->hasLoops()) return false;
  const bool first = removeLoopAt(column, col, r0);
  return removeLoopAt(column, col, r1) || first;
}

// Runs the per-column edit over the selection as one undo step (a column
// may lose two loops), and refreshes the views when something changed.
void forEachColumn(const TCellSelection &selection, bool (*edit)(int, int, int)) {
  const TCellSelection::Range range = selection.getSelectedCells();
  TUndoScopedBlock block;
  bool changed = false;
  for (int c = range.m_c0; c <= range.m_c1; ++c)
    changed = edit(c, range.m_r0, range.m_r1) || changed;
  if (changed) notifyXsheetChanged();
}

}  // namespace

namespace CellHoldsLoopsCmd {

void stopFrameHold(TCellSelection &selection) {
  TApp *app       = TApp::instance();
  const int col   = app->getCurrentColumn()->getColumnIndex();
  const int frame = app->getCurrentFrame()->getFrame();

  const TCellSelection::Range range = selection.getSelectedCells();
  const bool multiple = range.m_r1 - range.m_r0 > 1 || range.m_c1 - range.m_c0 > 1;
  {
    TUndoScopedBlock block;
    for (int c = range.m_c0; c <= range.m_c1; ++c)
      for (int r = range.m_r0; r <= range.m_r1; ++r) stopFrameHold(selection, r, c, multiple);
  }

  app->getCurrentColumn()->setColumnIndex(col);
  if (frame >= 0) app->getCurrentFrame()->setFrame(frame);
}

void stopFrameHold(TCellSelection &, int row, int col, bool multiple) {
  auto refuse = [multiple](const char *text) {
    if (!multiple) RkGui::warning(QObject::tr(text));
  };
  if (col < 0)
    return refuse(QT_TR_NOOP("Unable to create a stop frame hold on the camera column"));
  TApp *app          = TApp::instance();
  TXsheet *xsh       = currentXsheet();
  TXshColumn *column = xsh->getColumn(col);
  if (column && column->isLocked(true)) return refuse(QT_TR_NOOP("The current column is locked"));

  // The current level follows the cell.
  app->getCurrentColumn()->setColumnIndex(col);
  app->getCurrentFrame()->setFrame(row);

  TXshLevelP level = app->getCurrentLevel()->getLevel();
  int r0, r1;
  if (!level && xsh->getCellRange(col, r0, r1)) {
    for (int r = std::min(r1, row); r >= r0 && !level; --r)
      level = xsh->getCell(r, col, true).m_level;
  }
  if (!level)
    return refuse(QT_TR_NOOP("Cannot create a stop from hold on a column without a level"));
  const int type = level->getType();
  if (type == SND_XSHLEVEL || type == SND_TXT_XSHLEVEL || type == FOLDER_XSHLEVEL)
    return refuse(QT_TR_NOOP("Cannot create a stop frame hold on the current column"));
  if (!level->getSimpleLevel() && !level->getChildLevel() && !level->getPaletteLevel() &&
      !level->getZeraryFxLevel())
    return refuse(QT_TR_NOOP("Unable to create a stop frame hold on the current column"));

  auto *undo = new StopFrameHoldUndo(level, xsh->getCell(row, col, false, false), row, col);
  undo->redo();
  TUndoManager::manager()->add(undo);
}

void loopFrames(TCellSelection &selection) {
  if (selection.isEmpty() || selection.areAllColSelectedLocked()) return;
  const TCellSelection::Range range = selection.getSelectedCells();
  if (range.m_r1 <= range.m_r0) return;  // a loop spans two rows at least
  forEachColumn(selection, loopRange);
}

void loopFrameRange(int col, int r0, int r1) { loopRange(col, r0, r1); }

void removeFrameLoop(TCellSelection &selection) {
  if (selection.isEmpty() || selection.areAllColSelectedLocked()) return;
  forEachColumn(selection, removeLoopRange);
}

void removeFrameLoopRange(int col, int r0, int r1) { removeLoopRange(col, r0, r1); }

}  // namespace CellHoldsLoopsCmd
