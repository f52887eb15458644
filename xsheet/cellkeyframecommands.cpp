#include "cellkeyframecommands.h"

#include "cellcommandcontext.h"
#include "cellkeyframeselection.h"
#include "cellrangecommands.h"
#include "keyframedata.h"
#include "keyframeselection.h"

#include "tobjecthandle.h"
#include "tstageobjectcmd.h"
#include "txsheet.h"
#include "txshcell.h"
#include "txshcolumn.h"

namespace CellKeyframeCmd {

void setKeyframes(TCellSelection &selection) {
  TXsheet *xsh = currentXsheet();
  if (selection.isEmpty() || !xsh) return;
  const TCellSelection::Range range = selection.getSelectedCells();
  const int row = range.m_r0, col = range.m_c0;
  TXshColumn *column = xsh->getColumn(col);
  if (column && column->getFolderColumn()) return;
  const TXshCell cell = xsh->getCell(row, col, true, true);
  if (cell.getSoundLevel() || cell.getSoundTextLevel()) return;
  const TStageObjectId id = keyframeObjectId(xsh, col);
  TStageObject *object    = xsh->getStageObject(id);
  if (!object) return;

  TXsheetHandle *xshHandle = app()->getCurrentXsheet();
  if (object->isFullKeyframe(row)) {
    TPointD center, offset;
    object->getCenterAndOffset(center, offset);
    UndoRemoveKeyFrame *undo =
        new UndoRemoveKeyFrame(id, row, object->getKeyframe(row), center, offset, xshHandle);
    undo->setObjectHandle(app()->getCurrentObject());
    TUndoManager::manager()->add(undo);
    undo->redo();
  } else {
    UndoSetKeyFrame *undo = new UndoSetKeyFrame(id, row, xshHandle);
    undo->setObjectHandle(app()->getCurrentObject());
    TUndoManager::manager()->add(undo);
    undo->redo();
  }
  setSceneDirty();
}

void shiftKeyframes(TCellSelection &selection, int direction) {
  if (CellRangeCmd::isRangeRefused(selection)) return;
  const TCellSelection::Range range = selection.getSelectedCells();
  const int shift                   = direction * range.getRowCount();
  TXsheet *xsh                      = currentXsheet();
  if (shift == 0 || !xsh) return;
  TCellKeyframeSelection temporary(new TCellSelection(), new TKeyframeSelection());
  temporary.setXsheetHandle(app()->getCurrentXsheet());
  TUndoScopedBlock block;
  for (int c = range.m_c0; c <= range.m_c1; ++c) {
    TXshColumn *column = xsh->getColumn(c);
    if (!column || column->isLocked(true)) continue;
    TStageObject::KeyframeMap keys;
    xsh->getStageObject(keyframeObjectId(xsh, c))->getKeyframes(keys);
    auto first = keys.lower_bound(range.m_r0);
    if (first == keys.end()) continue;
    const int k = first->first;
    temporary.selectCellsKeyframes(k, c, xsh->getFrameCount(), c);
    temporary.getKeyframeSelection()->shiftKeyframes(k, k + shift, c, c, true);
  }
}

}  // namespace CellKeyframeCmd
