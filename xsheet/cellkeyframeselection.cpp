#include "cellkeyframeselection.h"

#include "cellselection.h"
#include "keyframeselection.h"
#include "tstageobject.h"
#include "tstageobjectid.h"
#include "tstageobjecttree.h"
#include "txsheet.h"
#include "txsheethandle.h"

#include <algorithm>

namespace {

bool cellKeyframeIsKey(TXsheet *xsh, int row, int col) {
  if (!xsh) return false;
  TStageObjectId id = col < 0 ? TStageObjectId::CameraId(xsh->getCameraColumnIndex())
                              : TStageObjectId::ColumnId(col);
  // Only existing stage objects: asking the xsheet for one would make it.
  TStageObject *object = xsh->getStageObjectTree()->getStageObject(id, false);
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

void TCellKeyframeSelection::enableCommands() { TSelection::enableCommands(); }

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
