#include "cellstepcommands.h"

#include "cellcommandcontext.h"
#include "cellrangecommands.h"
#include "cellselection.h"

#include "tapp.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "tundo.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshcell.h"

#include <QObject>

#include <algorithm>
#include <map>
#include <vector>

namespace {

// The selected rectangle with its cells as stored, kept by each record along
// with the columns' loops and marks, so undo puts the rows back exactly.
class StoredRange {
public:
  int m_r0, m_c0, m_r1, m_c1;
  int m_rowsCount, m_colsCount;
  std::vector<TXshCell> m_cells;  // column by column
  ColumnStateSnapshot m_columnState;

  StoredRange(int r0, int c0, int r1, int c1)
      : m_r0(r0)
      , m_c0(c0)
      , m_r1(r1)
      , m_c1(c1)
      , m_rowsCount(std::max(0, r1 - r0 + 1))
      , m_colsCount(std::max(0, c1 - c0 + 1))
      , m_columnState(c0, c1) {
    TXsheet *xsh = currentXsheet();
    m_cells.resize(size_t(m_rowsCount) * size_t(m_colsCount));
    for (int c = c0; c <= c1; ++c)
      for (int r = r0; r <= r1; ++r) m_cells[index(r, c)] = xsh->getCell(r, c, false, false);
  }

  bool isValid() const { return m_rowsCount > 0 && m_colsCount > 0; }
  size_t index(int r, int c) const {
    return size_t(c - m_c0) * size_t(m_rowsCount) + size_t(r - m_r0);
  }
  int getSize() const {
    return int(m_cells.size() * sizeof(TXshCell)) + m_columnState.getSize();
  }
};

// Holds per column, as reset and increase step count them: a change of the
// shown cell starts one, so leading empty rows count none and a run of empty
// rows after a drawing counts one.
std::map<int, int> countHolds(const StoredRange &range) {
  TXsheet *xsh = currentXsheet();
  std::map<int, int> holds;
  for (int c = range.m_c0; c <= range.m_c1; ++c) {
    TXshCell previous;
    int count = 0;
    for (int r = range.m_r0; r <= range.m_r1; ++r) {
      const TXshCell shown = xsh->getCell(r, c, true, false);
      if (shown.isEmpty() ? previous.isEmpty() : shown == previous) continue;
      previous = shown;
      ++count;
    }
    holds[c] = count;
  }
  return holds;
}

int countOf(const std::map<int, int> &counts, int c) {
  auto it = counts.find(c);
  return it == counts.end() ? 0 : it->second;
}

// What the records of these commands share: the range as it was, the
// notification and the selection after an edit, and an undo that gives each
// column its rows back, then its cells, loops and marks.
class StepRecord : public TUndo {
protected:
  StoredRange m_range;

  StepRecord(int r0, int c0, int r1, int c1) : m_range(r0, c0, r1, c1) {}

  void notifyAndSelect(int newR1) const {
    CellRangeCmd::notifyChanged();
    CellRangeCmd::refreshSelection(m_range.m_r0, m_range.m_c0, newR1, m_range.m_c1);
  }
  // restoreRows(xsh, c) gives the column its rows count back.
  template <class RestoreRows>
  void undoColumns(int selectedR1, RestoreRows restoreRows) const {
    const StoredRange &g = m_range;
    if (!g.isValid()) return;
    TXsheet *xsh = currentXsheet();
    for (int c = g.m_c0; c <= g.m_c1; ++c) {
      restoreRows(xsh, c);
      for (int r = g.m_r0; r <= g.m_r1; ++r) {
        const TXshCell &stored = g.m_cells[g.index(r, c)];
        if (stored.isEmpty())
          xsh->clearCells(r, c, 1);
        else
          xsh->setCell(r, c, stored);
      }
    }
    g.m_columnState.restore();
    notifyAndSelect(selectedR1);
  }
  // The rows the edit left in place of the range become the range's rows.
  void replaceRows(TXsheet *xsh, int c, int rowsNow) const {
    xsh->removeCells(m_range.m_r0, c, rowsNow, false);
    xsh->insertCells(m_range.m_r0, c, m_range.m_rowsCount);
  }

public:
  int getSize() const override { return sizeof(*this) + m_range.getSize(); }
};

class StepUndo final : public StepRecord {
  int m_step, m_newRows;

public:
  StepUndo(int r0, int c0, int r1, int c1, int step)
      : StepRecord(r0, c0, r1, c1), m_step(step), m_newRows(m_range.m_rowsCount * (step - 1)) {}

  void redo() const override {
    const StoredRange &g = m_range;
    if (!g.isValid()) return;
    currentXsheet()->stepCells(g.m_r0, g.m_c0, g.m_r1, g.m_c1, m_step);
    notifyAndSelect(g.m_r0 + g.m_rowsCount * m_step - 1);
  }
  void undo() const override {
    undoColumns(m_range.m_r1, [this](TXsheet *xsh, int c) {
      xsh->removeCells(m_range.m_r1 + 1, c, m_newRows, false);
    });
  }
  QString getHistoryString() override { return QObject::tr("Step %1").arg(m_step); }
  int getHistoryType() override { return HistoryType::Xsheet; }
};

class EachUndo final : public StepRecord {
  int m_each, m_newRows;

public:
  EachUndo(int r0, int c0, int r1, int c1, int each)
      : StepRecord(r0, c0, r1, c1)
      , m_each(each)
      , m_newRows((m_range.m_rowsCount + each - 1) / each) {}

  void redo() const override {
    const StoredRange &g = m_range;
    if (!g.isValid()) return;
    currentXsheet()->eachCells(g.m_r0, g.m_c0, g.m_r1, g.m_c1, m_each);
    notifyAndSelect(g.m_r0 + m_newRows - 1);
  }
  void undo() const override {
    undoColumns(m_range.m_r1, [this](TXsheet *xsh, int c) {
      xsh->insertCells(m_range.m_r0 + m_newRows, c, m_range.m_rowsCount - m_newRows);
    });
  }
  QString getHistoryString() override { return QObject::tr("Each %1").arg(m_each); }
  int getHistoryType() override { return HistoryType::Xsheet; }
};

class ResetStepUndo final : public StepRecord {
  std::map<int, int> m_insertedCells;  // holds counted per column

public:
  ResetStepUndo(int r0, int c0, int r1, int c1)
      : StepRecord(r0, c0, r1, c1), m_insertedCells(countHolds(m_range)) {}

  void redo() const override {
    const StoredRange &g = m_range;
    if (!g.isValid()) return;
    currentXsheet()->resetStepCells(g.m_r0, g.m_c0, g.m_r1, g.m_c1);
    int height = 1;
    for (int c = g.m_c0; c <= g.m_c1; ++c) height = std::max(height, countOf(m_insertedCells, c));
    notifyAndSelect(g.m_r0 + height - 1);
  }
  void undo() const override {
    undoColumns(m_range.m_r1, [this](TXsheet *xsh, int c) {
      replaceRows(xsh, c, countOf(m_insertedCells, c));
    });
  }
};

class IncreaseStepUndo final : public StepRecord {
  std::map<int, int> m_insertedCells;
  mutable int m_newR1;

public:
  IncreaseStepUndo(int r0, int c0, int r1, int c1)
      : StepRecord(r0, c0, r1, c1), m_insertedCells(countHolds(m_range)), m_newR1(r1) {}

  void redo() const override {
    const StoredRange &g = m_range;
    if (!g.isValid()) return;
    m_newR1 = g.m_r1;
    currentXsheet()->increaseStepCells(g.m_r0, g.m_c0, m_newR1, g.m_c1);
    notifyAndSelect(m_newR1);
  }
  void undo() const override {
    undoColumns(m_range.m_r1, [this](TXsheet *xsh, int c) {
      replaceRows(xsh, c, m_range.m_rowsCount + countOf(m_insertedCells, c));
    });
  }
};

class DecreaseStepUndo final : public StepRecord {
  bool m_singleRow;
  std::map<int, int> m_removedCells;  // holds of two or more rows per column
  mutable int m_newR1;

  // One row given: the record covers it and the next one.
  static int lastRow(int r0, int r1) { return r0 == r1 ? r1 + 1 : r1; }

public:
  DecreaseStepUndo(int r0, int c0, int r1, int c1)
      : StepRecord(r0, c0, lastRow(r0, r1), c1), m_singleRow(r0 == r1), m_newR1(m_range.m_r1) {
    TXsheet *xsh = currentXsheet();
    for (int c = c0; c <= c1; ++c) {
      TXshCell previous = xsh->getCell(r0, c, true, false);
      int count         = 0;
      bool removed      = false;
      for (int r = r0 + 1; r <= m_range.m_r1; ++r) {
        const TXshCell shown = xsh->getCell(r, c, true, false);
        if (!shown.isEmpty() && shown == previous) {
          if (!removed) ++count;
          removed = true;
        } else {
          previous = shown;
          removed  = false;
        }
      }
      m_removedCells[c] = count;
    }
  }

  void redo() const override {
    const StoredRange &g = m_range;
    if (!g.isValid()) return;
    m_newR1 = g.m_r1;
    currentXsheet()->decreaseStepCells(g.m_r0, g.m_c0, m_newR1, g.m_c1);
    if (m_singleRow) m_newR1 = g.m_r0;
    notifyAndSelect(m_newR1);
  }
  void undo() const override {
    undoColumns(m_singleRow ? m_range.m_r0 : m_range.m_r1, [this](TXsheet *xsh, int c) {
      replaceRows(xsh, c, m_range.m_rowsCount - countOf(m_removedCells, c));
    });
  }
};

// With nothing selected, increase and decrease step act on the current cell:
// false when it shows nothing.
bool selectCurrentCell(TCellSelection &selection, int &row, int &col) {
  TApp *app = TApp::instance();
  row       = app->getCurrentFrame()->getFrame();
  col       = app->getCurrentColumn()->getColumnIndex();
  selection.selectCell(row, col);
  return !currentXsheet()->getCell(row, col, true, false).isEmpty();
}

}  // namespace

namespace CellStepCmd {

void stepCells(TCellSelection &selection, int step) {
  if (CellRangeCmd::isRangeRefused(selection)) return;
  const TCellSelection::Range r = selection.getSelectedCells();
  doAndAdd(new StepUndo(r.m_r0, r.m_c0, r.m_r1, r.m_c1, step));
}

void eachCells(TCellSelection &selection, int each) {
  if (CellRangeCmd::isRangeRefused(selection)) return;
  const TCellSelection::Range r = selection.getSelectedCells();
  if (r.getRowCount() < each) return;
  doAndAdd(new EachUndo(r.m_r0, r.m_c0, r.m_r1, r.m_c1, each));
}

void resetStepCells(TCellSelection &selection) {
  if (CellRangeCmd::isRangeRefused(selection)) return;
  const TCellSelection::Range r = selection.getSelectedCells();
  doAndAdd(new ResetStepUndo(r.m_r0, r.m_c0, r.m_r1, r.m_c1));
}

void increaseStepCells(TCellSelection &selection) {
  int row, col;
  if (selection.isEmpty() && !selectCurrentCell(selection, row, col)) return;
  if (selection.areAllColSelectedLocked()) return;
  const TCellSelection::Range r = selection.getSelectedCells();
  doAndAdd(new IncreaseStepUndo(r.m_r0, r.m_c0, r.m_r1, r.m_c1));
}

void decreaseStepCells(TCellSelection &selection) {
  if (selection.isEmpty()) {
    int row, col;
    if (!selectCurrentCell(selection, row, col)) return;
    // The current hold, down to its last explicit row.
    TXsheet *xsh         = currentXsheet();
    const TXshCell shown = xsh->getCell(row, col, true, false);
    int r1               = row;
    while (xsh->getCell(r1 + 1, col, true, false) == shown && !xsh->isImplicitCell(r1 + 1, col))
      ++r1;
    selection.selectCells(row, col, r1, col);
  }
  // Decrease step has no lock test.
  const TCellSelection::Range r = selection.getSelectedCells();
  doAndAdd(new DecreaseStepUndo(r.m_r0, r.m_c0, r.m_r1, r.m_c1));
}

}  // namespace CellStepCmd
