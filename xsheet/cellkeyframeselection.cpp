#include "cellkeyframeselection.h"

#include "celldata.h"
#include "cellkeyframedata.h"
#include "cellselection.h"
#include "keyframedata.h"
#include "keyframeselection.h"
#include "menuitemhandlers.h"
#include "tstageobject.h"
#include "tstageobjectid.h"
#include "tstageobjecttree.h"
#include "tundo.h"
#include "txsheet.h"
#include "txsheethandle.h"

#include <QApplication>
#include <QClipboard>

#include <algorithm>

namespace {

bool cellKeyframeIsKey(TXsheet *xsh, int row, int col) {
  if (!xsh) return false;
  // Only existing stage objects: asking the xsheet for one would make it.
  TStageObject *object =
      xsh->getStageObjectTree()->getStageObject(keyframeObjectId(xsh, col), false);
  return object && object->isKeyframe(row);
}

}  // namespace

TCellKeyframeSelection::TCellKeyframeSelection(TCellSelection *cellSelection,
                                               TKeyframeSelection *keyframeSelection)
    : m_cellSelection(cellSelection), m_keyframeSelection(keyframeSelection) {}

TCellKeyframeSelection::~TCellKeyframeSelection() {
  delete m_cellSelection;
  delete m_keyframeSelection;
}

void TCellKeyframeSelection::enableCommands() {
  auto bind = [this](const char *id, void (TCellKeyframeSelection::*method)()) {
    enableCommand(id, new CommandHandlerHelper<TCellKeyframeSelection>(this, method));
  };
  bind("MI_Copy", &TCellKeyframeSelection::copyCellsKeyframes);
  bind("MI_Paste", &TCellKeyframeSelection::pasteCellsKeyframes);
  bind("MI_Cut", &TCellKeyframeSelection::cutCellsKeyframes);
  bind("MI_Clear", &TCellKeyframeSelection::deleteCellsKeyframes);
}

bool TCellKeyframeSelection::isEmpty() const {
  return m_keyframeSelection->isEmpty() && m_cellSelection->isEmpty();
}

void TCellKeyframeSelection::selectNone() {
  m_cellSelection->selectNone();
  m_keyframeSelection->clear();
}

void TCellKeyframeSelection::selectCellKeyframe(int row, int col) {
  m_cellSelection->selectCell(row, col);
  m_keyframeSelection->clear();
  TXsheet *xsh = m_xsheetHandle ? m_xsheetHandle->getXsheet() : nullptr;
  if (cellKeyframeIsKey(xsh, row, col)) m_keyframeSelection->select(row, col);
}

void TCellKeyframeSelection::selectCellsKeyframes(int r0, int c0, int r1, int c1) {
  m_cellSelection->selectCells(r0, c0, r1, c1);
  if (r0 > r1) std::swap(r0, r1);
  if (c0 > c1) std::swap(c0, c1);
  m_keyframeSelection->clear();
  TXsheet *xsh = m_xsheetHandle ? m_xsheetHandle->getXsheet() : nullptr;
  if (!xsh) return;
  for (int c = c0; c <= c1; ++c)
    for (int r = r0; r <= r1; ++r)
      if (cellKeyframeIsKey(xsh, r, c)) m_keyframeSelection->select(r, c);
}

void TCellKeyframeSelection::copyCellsKeyframes() {
  TXsheet *xsh = m_xsheetHandle ? m_xsheetHandle->getXsheet() : nullptr;
  if (isEmpty() || !xsh) return;
  int r0, c0, r1, c1;
  m_cellSelection->getSelectedCells(r0, c0, r1, c1);
  if (r1 < r0 || c1 < c0) return;
  TCellData *cellData = new TCellData();
  cellData->setCells(xsh, r0, c0, r1, c1);
  TKeyframeData *keyframeData = new TKeyframeData();
  keyframeData->setKeyframes(m_keyframeSelection->getSelection(), xsh,
                             TKeyframeData::Position(r0, c0));
  QApplication::clipboard()->setMimeData(new TCellKeyframeData(cellData, keyframeData));
}

void TCellKeyframeSelection::pasteCellsKeyframes() { m_cellSelection->pasteCells(); }

void TCellKeyframeSelection::cutCellsKeyframes() {
  copyCellsKeyframes();
  TUndoScopedBlock block;
  int r0, c0, r1, c1;
  m_cellSelection->getSelectedCells(r0, c0, r1, c1);
  m_cellSelection->cutCells(true);
  m_keyframeSelection->deleteKeyframesWithShift(r0, r1, c0, c1);
}

void TCellKeyframeSelection::deleteCellsKeyframes() {
  TUndoScopedBlock block;
  m_cellSelection->deleteCells(false);
  m_keyframeSelection->deleteKeyframes();
}
