#include "cellpaste.h"

#include "celldata.h"

namespace CellPasteCmd {
void doPaste(TCellSelection &) {}
void pasteCells(TCellSelection &) {}
void overWritePasteCells(TCellSelection &) {}
void pasteKeyframesInto(TCellSelection &) {}
void overwritePasteNumbers(TCellSelection &) {}
}  // namespace CellPasteCmd

void getLevelSetFromData(const TCellData *, std::set<TXshLevel *> &) {}

CellPasteContext::CellPasteContext(const TCellSelection &selection) {
  selection.getSelectedCells(m_r0, m_c0, m_r1, m_c1);
}

CellPasteContext::~CellPasteContext() { closeBlock(); }

void CellPasteContext::openBlock() {
  if (m_blockOpen) return;
  TUndoManager::manager()->beginBlock();
  m_blockOpen = true;
}

void CellPasteContext::closeBlock() {
  if (!m_blockOpen) return;
  m_blockOpen = false;
  TUndoManager::manager()->endBlock();
}

PasteCellsUndo::PasteCellsUndo(const TCellSelection::Range &pasted,
                               const TCellSelection::Range &old,
                               const std::vector<bool> &areOldColumnsEmpty,
                               bool containsSoundColumn)
    : m_oldSelection(new TCellSelection(old))
    , m_newSelection(new TCellSelection(pasted))
    , m_areOldColumnsEmpty(areOldColumnsEmpty)
    , m_containsSoundColumn(containsSoundColumn) {}

PasteCellsUndo::~PasteCellsUndo() {}

int PasteCellsUndo::getSize() const { return sizeof(*this); }
void PasteCellsUndo::undo() const {}
void PasteCellsUndo::redo() const {}
QString PasteCellsUndo::getHistoryString() { return QObject::tr("Paste Cells"); }
