#include "celleditcommands.h"

#include "cellcommandcontext.h"
#include "celldata.h"
#include "cellselection.h"
#include "cellrangecommands.h"
#include "columncommand.h"
#include "levelstripservices.h"

#include "dialogs.h"
#include "preferences.h"
#include "tapp.h"
#include "tscenehandle.h"
#include "tselectionhandle.h"
#include "tundo.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshcellcolumn.h"
#include "txshcolumn.h"
#include "txshsimplelevel.h"

#include <QApplication>
#include <QClipboard>
#include <QObject>

#include <memory>

namespace {

// Columns the command empties are replaced by fresh empty ones, inside the
// block the command's own record joins.
void replaceEmptiedColumns(const std::set<int> &indices) {
  for (int index : indices) {
    ColumnCmd::deleteColumn(index, true);
    ColumnCmd::insertEmptyColumn(index);
  }
}

// Cells taken out of a rectangle, kept with the loops and cell marks its
// columns have when the record is made; undo writes them back, inserted or
// over.
class TakenCellsUndo : public TUndo {
protected:
  TCellSelection::Range m_range;
  std::unique_ptr<TCellData> m_data;
  ColumnStateSnapshot m_state;

  TakenCellsUndo(const TCellSelection::Range &range, TCellData *data, bool insertBack,
                 bool cloneEffectsBack)
      : m_range(range)
      , m_data(data)
      , m_state(range.m_c0, range.m_c1)
      , m_insertBack(insertBack)
      , m_cloneEffectsBack(cloneEffectsBack) {}

public:
  bool containsSoundColumn() const { return m_state.containsSoundColumn(); }

  int getSize() const override {
    return int(sizeof(*this)) + m_data->getMemorySize() + m_state.getSize();
  }

  void undo() const override {
    int r0 = m_range.m_r0, c0 = m_range.m_c0, r1 = m_range.m_r1, c1 = m_range.m_c1;
    pasteCellsWithoutUndo(m_data.get(), r0, c0, r1, c1, m_insertBack, m_cloneEffectsBack, false);
    m_state.restore();
    notifyXsheet(m_state.containsSoundColumn());
  }

  int getHistoryType() override { return HistoryType::Xsheet; }

private:
  bool m_insertBack, m_cloneEffectsBack;
};

class DeleteCellsUndo final : public TakenCellsUndo {
  bool m_doShift;

public:
  DeleteCellsUndo(const TCellSelection::Range &range, TCellData *data, bool doShift)
      : TakenCellsUndo(range, data, doShift, false), m_doShift(doShift) {}

  void redo() const override {
    int r0 = m_range.m_r0, c0 = m_range.m_c0, r1 = m_range.m_r1, c1 = m_range.m_c1;
    deleteCellsWithoutUndo(r0, c0, r1, c1, m_doShift);
    notifyXsheet(m_state.containsSoundColumn());
  }

  QString getHistoryString() override {
    return m_doShift ? QObject::tr("Remove Cells") : QObject::tr("Delete Cells");
  }
};

class CutCellsUndo final : public TakenCellsUndo {
public:
  CutCellsUndo(const TCellSelection::Range &range, TCellData *data)
      : TakenCellsUndo(range, data, true, true) {}

  // The clipboard is never read nor written here.
  void redo() const override {
    int r0 = m_range.m_r0, c0 = m_range.m_c0, r1 = m_range.m_r1, c1 = m_range.m_c1;
    cutCellsWithoutUndo(r0, c0, r1, c1, true, false);
    notifyXsheet(m_state.containsSoundColumn());
  }

  QString getHistoryString() override { return QObject::tr("Cut Cells"); }
};

class InsertUndo final : public TUndo {
  TCellSelection::Range m_range;
  ColumnStateSnapshot m_state;

public:
  explicit InsertUndo(const TCellSelection::Range &range)
      : m_range(range), m_state(range.m_c0, range.m_c1) {}

  int getSize() const override { return int(sizeof(*this)) + m_state.getSize(); }

  void redo() const override {
    TXsheet *xsh   = currentXsheet();
    const int rows = m_range.getRowCount();
    for (int c = m_range.m_c0; c <= m_range.m_c1; ++c) {
      xsh->insertCells(m_range.m_r0, c, rows);
      xsh->shiftMarkers(m_range.m_r0, c, rows);
    }
    notifyXsheet(m_state.containsSoundColumn());
  }

  void undo() const override {
    TXsheet *xsh   = currentXsheet();
    const int rows = m_range.getRowCount();
    for (int c = m_range.m_c0; c <= m_range.m_c1; ++c)
      xsh->removeCells(m_range.m_r0, c, rows, false);
    m_state.restore();
    notifyXsheet(m_state.containsSoundColumn());
  }

  QString getHistoryString() override { return QObject::tr("Insert Cells"); }
  int getHistoryType() override { return HistoryType::Xsheet; }
};

// The rectangle to edit, the camera column counting as column 0.
TCellSelection::Range editedRange(const TCellSelection &selection) {
  TCellSelection::Range range = selection.getSelectedCells();
  if (range.m_c0 < 0) range.m_c0 = 0;
  return range;
}

// After cut and delete the rectangle stays selected only when the arrow keys
// move the selection.
void keepOrDropSelection(TCellSelection &selection, const TCellSelection::Range &range) {
  if (Preferences::instance()->getBoolValue(useArrowKeyToShiftCellSelection)) {
    selection.selectCells(range.m_r0, range.m_c0, range.m_r1, range.m_c1);
    TApp::instance()->getCurrentSelection()->notifySelectionChanged();
  } else
    selection.selectNone();
}

}  // namespace

CellColumnsBackup::CellColumnsBackup(TXsheet *xsh, int row, int rows, int c0, int c1, Shift shift)
    : m_xsh(xsh)
    , m_row(std::max(row, 0))
    , m_rows(std::max(rows, 0))
    , m_c0(c0)
    , m_shift(shift)
    , m_band(new TCellData()) {
  // Rows an insert shifts were empty where they go in: nothing to keep.
  if (shift != RowsInserted) m_band->setCells(xsh, m_row, c0, m_row + m_rows - 1, c1);
  for (int c = c0; c <= c1; ++c) {
    Column saved;
    TXshColumn *column = xsh->getColumn(c);
    saved.m_existed    = column != nullptr;
    if (column) {
      saved.m_loops = column->getLoops();
      if (TXshCellColumn *cells = column->getCellColumn()) saved.m_cellMarks = cells->getCellMarks();
    }
    m_columns.push_back(std::move(saved));
  }
}

CellColumnsBackup::~CellColumnsBackup() = default;

void CellColumnsBackup::markShifted(int col) {
  const int i = col - m_c0;
  if (i >= 0 && i < int(m_columns.size())) m_columns[size_t(i)].m_shifted = true;
}

void CellColumnsBackup::restore() const {
  // From the last column, so that dropping a column made by the edit moves
  // no column still to be put back.
  for (int i = int(m_columns.size()) - 1; i >= 0; --i) {
    const Column &saved = m_columns[size_t(i)];
    const int c         = m_c0 + i;
    TXshColumn *column  = m_xsh->getColumn(c);
    if (!column) continue;
    if (!saved.m_existed && c == m_xsh->getColumnCount() - 1) {
      m_xsh->removeColumn(c);
      continue;
    }
    TXshCellColumn *cells = column->getCellColumn();
    if (cells && !saved.m_existed) {
      int first, last;
      if (cells->getRange(first, last) > 0) cells->clearCells(first, last - first + 1);
    } else if (cells) {
      // Inserted rows go (with whatever was written into them); removed ones
      // come back empty, then take their cells again.
      if (m_shift == RowsInserted) {
        if (saved.m_shifted) cells->removeCells(m_row, m_rows, true);
      } else {
        if (saved.m_shifted && m_shift == RowsRemoved) cells->insertEmptyCells(m_row, m_rows);
        cells->clearCells(m_row, m_rows);
        const int begin = i * m_rows, end = begin + m_rows;
        m_band->forEachRun([&](int index, int count, const TXshCell &cell) {
          const int from = std::max(index, begin), to = std::min(index + count, end);
          if (cell.isEmpty() || from >= to) return;
          for (int k = from; k < to; ++k) cells->setCell(m_row + k - begin, cell);
        });
      }
    }
    column->setLoops(saved.m_loops);
    if (cells) cells->setCellMarks(saved.m_cellMarks);
  }
}

void copyCellsWithoutUndo(int r0, int c0, int r1, int c1) {
  if (r1 < r0 || c1 < c0) return;
  TCellData *data = new TCellData();
  data->setCells(currentXsheet(), r0, c0, r1, c1);
  QApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
}

bool pasteCellsWithoutUndo(const TCellData *data, int &r0, int &c0, int &r1, int &c1, bool insert,
                           bool doZeraryClone, bool skipEmptyCells) {
  if (!data || r0 < 0 || c0 < 0) return false;
  TXsheet *xsh = currentXsheet();
  // A paste that fails after writing some columns leaves no trace.
  CellColumnsBackup backup(xsh, r0, data->getRowCount(), c0, c0 + data->getColCount() - 1,
                           insert ? CellColumnsBackup::RowsInserted : CellColumnsBackup::NoShift);
  bool pasted = false;
  try {
    pasted = data->getCells(xsh, r0, c0, r1, c1, insert, doZeraryClone, skipEmptyCells,
                            [&backup](int c) { backup.markShifted(c); });
  } catch (...) {
    pasted = false;
  }
  if (!pasted) backup.restore();
  return pasted;
}

bool pasteCellsWithoutUndo(int &r0, int &c0, int &r1, int &c1, bool insert, bool doZeraryClone,
                           bool skipEmptyCells) {
  const TCellData *data = dynamic_cast<const TCellData *>(QApplication::clipboard()->mimeData());
  if (!pasteCellsWithoutUndo(data, r0, c0, r1, c1, insert, doZeraryClone, skipEmptyCells))
    return false;
  if (TCellSelection *selection = currentCellSelection()) selection->selectCells(r0, c0, r1, c1);
  return true;
}

void cutCellsWithoutUndo(int &r0, int &c0, int &r1, int &c1, bool shiftMarkers, bool keepCellMarks) {
  TXsheet *xsh   = currentXsheet();
  const int rows = r1 - r0 + 1;
  for (int c = c0; c <= c1; ++c) {
    xsh->removeCells(r0, c, rows, keepCellMarks);
    if (shiftMarkers) xsh->shiftMarkers(r0, c, -rows);
  }
  if (TCellSelection *selection = currentCellSelection()) selection->selectNone();
}

bool deleteCellsWithoutUndo(int &r0, int &c0, int &r1, int &c1, bool doShift) {
  TXsheet *xsh   = currentXsheet();
  const int rows = r1 - r0 + 1;
  CellColumnsBackup backup(xsh, r0, rows, c0, c1,
                           doShift ? CellColumnsBackup::RowsRemoved : CellColumnsBackup::NoShift);
  try {
    for (int c = c0; c <= c1; ++c) {
      if (xsh->isColumnEmpty(c)) continue;
      if (doShift) {
        xsh->removeCells(r0, c, rows, false);
        backup.markShifted(c);
        xsh->shiftMarkers(r0, c, -rows);
      } else
        xsh->clearCells(r0, c, rows);
    }
  } catch (...) {
    // Half a delete would leave cells no record knows of.
    backup.restore();
    RkGui::error(QObject::tr("It is not possible to delete the selection."));
    return false;
  }
  return true;
}

bool checkColumnRemoval(int r0, int c0, int r1, int c1, std::set<int> &removedColIds) {
  TXsheet *xsh = currentXsheet();
  for (int c = c0; c <= c1; ++c) {
    TXshColumn *column = xsh->getColumn(c);
    if (!column || column->isEmpty() || column->isLocked(true)) continue;
    int first, last;
    xsh->getCellRange(c, first, last);
    if (first >= r0 && last <= r1) removedColIds.insert(c);
  }
  if (removedColIds.empty() ||
      !Preferences::instance()->getBoolValue(modifyExpressionOnMovingReferences))
    return true;
  return ColumnCmd::checkExpressionReferences(removedColIds, std::set<TFx *>(), true, false);
}

namespace CellEditCmd {

void copyCells(const TCellSelection &selection) {
  if (selection.isEmpty()) return;
  int r0, c0, r1, c1;
  selection.getSelectedCells(r0, c0, r1, c1);
  copyCellsWithoutUndo(r0, c0, r1, c1);
}

void cutCells(TCellSelection &selection, bool withoutCopy) {
  if (selection.isEmpty()) return;
  const TCellSelection::Range selected = selection.getSelectedCells();
  const TCellSelection::Range range    = editedRange(selection);
  int r0 = range.m_r0, c0 = range.m_c0, r1 = range.m_r1, c1 = range.m_c1;
  std::set<int> emptied;
  if (!checkColumnRemoval(r0, c0, r1, c1, emptied)) return;

  TCellData *data = new TCellData();
  data->setCells(currentXsheet(), r0, c0, r1, c1);
  auto undo = std::make_unique<CutCellsUndo>(range, data);
  // The clipboard takes the same cells the record just read.
  if (!withoutCopy) QApplication::clipboard()->setMimeData(data->clone(), QClipboard::Clipboard);

  const bool sound = undo->containsSoundColumn();
  TUndoManager *manager = TUndoManager::manager();
  if (!emptied.empty()) manager->beginBlock();
  replaceEmptiedColumns(emptied);
  cutCellsWithoutUndo(r0, c0, r1, c1, true, false);
  manager->add(undo.release());
  if (!emptied.empty()) manager->endBlock();

  keepOrDropSelection(selection, selected);
  setSceneDirty();
  notifyXsheet(sound);
}

void deleteCells(TCellSelection &selection, bool withShift) {
  if (selection.isEmpty()) return;
  const TCellSelection::Range selected = selection.getSelectedCells();
  const TCellSelection::Range range    = editedRange(selection);
  int r0 = range.m_r0, c0 = range.m_c0, r1 = range.m_r1, c1 = range.m_c1;
  TXsheet *xsh = currentXsheet();
  if (!withShift && xsh->isRectEmpty(r0, c0, r1, c1)) return;
  std::set<int> emptied;
  if (!checkColumnRemoval(r0, c0, r1, c1, emptied)) return;

  TCellData *data = new TCellData();
  data->setCells(xsh, r0, c0, r1, c1);
  std::vector<std::unique_ptr<ColumnCmd::KeptColumn>> originals;
  for (int index : emptied) originals.emplace_back(new ColumnCmd::KeptColumn(index));
  TUndoManager *manager = TUndoManager::manager();
  if (!emptied.empty()) manager->beginBlock();
  replaceEmptiedColumns(emptied);
  // Read after the replacement: the fresh columns have nothing to restore.
  auto undo        = std::make_unique<DeleteCellsUndo>(range, data, withShift);
  const bool sound = undo->containsSoundColumn();

  if (!deleteCellsWithoutUndo(r0, c0, r1, c1, withShift)) {
    // The cells are back; the replaced columns go back too, and the
    // history keeps nothing of the attempt.
    if (!emptied.empty()) {
      for (const auto &original : originals) {
        xsh->removeColumn(original->getIndex());
        original->putBack();
      }
      manager->popUndo(int(2 * emptied.size()));
      manager->endBlock();
    }
    return;
  }
  manager->add(undo.release());
  if (!emptied.empty()) manager->endBlock();

  keepOrDropSelection(selection, selected);
  setSceneDirty();
  notifyXsheet(sound);
}

void insertCells(TCellSelection &selection) {
  if (selection.isEmpty()) return;
  InsertUndo *undo = new InsertUndo(selection.getSelectedCells());
  undo->redo();
  TUndoManager::manager()->add(undo);
  setSceneDirty();
}

void clearFrames(const TCellSelection &selection) {
  if (selection.isEmpty()) return;
  int r0, c0, r1, c1;
  selection.getSelectedCells(r0, c0, r1, c1);
  TXsheet *xsh = currentXsheet();
  TUndoScopedBlock block;
  for (int c = c0; c <= c1; ++c) {
    TXshColumn *column = xsh->getColumn(c);
    if (!column || column->isEmpty() || column->isLocked(true) || !column->getLevelColumn())
      continue;
    for (int r = r1; r >= r0; --r) {
      const TXshCell cell = xsh->getCell(r, c, true, true);
      if (cell.isEmpty() || cell.getFrameId().isStopFrame() || cell.getChildLevel() ||
          !cell.getImage(false) || !cell.getSimpleLevel())
        continue;
      std::set<TFrameId> frames = {cell.getFrameId()};
      levelStripServices()->clearFrames(cell.getSimpleLevel(), frames);
    }
  }
}

}  // namespace CellEditCmd
