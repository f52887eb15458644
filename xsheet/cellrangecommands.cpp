#include "cellrangecommands.h"

#include "cellcommandcontext.h"
#include "cellselection.h"

#include "dialogs.h"
#include "preferences.h"
#include "tapp.h"
#include "tgeometry.h"
#include "trandom.h"
#include "tscenehandle.h"
#include "tselectionhandle.h"
#include "tundo.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshcell.h"
#include "txshcellcolumn.h"

#include <QObject>

#include <algorithm>
#include <ctime>
#include <utility>
#include <vector>

namespace {

// The rectangle every record of a range command remembers.
using CellRect = TCellSelection::Range;

class ReverseUndo final : public TUndo {
  CellRect m_rect;

public:
  explicit ReverseUndo(const CellRect &rect) : m_rect(rect) {}

  void redo() const override {
    if (m_rect.isEmpty()) return;
    currentXsheet()->reverseCells(m_rect.m_r0, m_rect.m_c0, m_rect.m_r1, m_rect.m_c1);
    CellRangeCmd::notifyChanged();
  }
  void undo() const override { redo(); }
  int getSize() const override { return sizeof(*this); }
  QString getHistoryString() override { return QObject::tr("Reverse"); }
  int getHistoryType() override { return HistoryType::Xsheet; }
};

class SwingUndo final : public TUndo {
  CellRect m_rect;
  ColumnStateSnapshot m_columnState;

public:
  explicit SwingUndo(const CellRect &rect)
      : m_rect(rect), m_columnState(rect.m_c0, rect.m_c1) {}

  void redo() const override {
    const CellRect &r = m_rect;
    currentXsheet()->swingCells(r.m_r0, r.m_c0, r.m_r1, r.m_c1);
    CellRangeCmd::notifyChanged();
    CellRangeCmd::refreshSelection(r.m_r0, r.m_c0, 2 * r.m_r1 - r.m_r0, r.m_c1);
  }
  void undo() const override {
    const CellRect &r = m_rect;
    if (r.isEmpty()) return;
    TXsheet *xsh = currentXsheet();
    for (int c = r.m_c0; c <= r.m_c1; ++c) xsh->removeCells(r.m_r1 + 1, c, r.m_r1 - r.m_r0, false);
    m_columnState.restore();
    CellRangeCmd::notifyChanged();
    CellRangeCmd::refreshSelection(r.m_r0, r.m_c0, r.m_r1, r.m_c1);
  }
  int getSize() const override { return sizeof(*this) + m_columnState.getSize(); }
  QString getHistoryString() override { return QObject::tr("Swing"); }
  int getHistoryType() override { return HistoryType::Xsheet; }
};

class RandomUndo final : public TUndo {
  CellRect m_rect;
  std::vector<int> m_shuffle;  // the cell of row r0 + i goes to row r0 + m_shuffle[i]
  std::vector<int> m_elffuhs;  // and back

  void shuffle(const std::vector<int> &table) const {
    if (table.empty()) return;
    TXsheet *xsh = currentXsheet();
    const int n  = int(table.size());
    std::vector<TXshCell> read(table.size()), shuffled(table.size());
    for (int c = m_rect.m_c0; c <= m_rect.m_c1; ++c) {
      xsh->getCells(m_rect.m_r0, c, n, read.data(), false, false);
      for (int i = 0; i < n; ++i) shuffled[size_t(table[size_t(i)])] = read[size_t(i)];
      xsh->setCells(m_rect.m_r0, c, n, shuffled.data());
    }
    CellRangeCmd::notifyChanged();
  }

public:
  explicit RandomUndo(const CellRect &rect) : m_rect(rect) {
    if (rect.isEmpty()) return;
    const int n = rect.m_r1 - rect.m_r0 + 1;
    TRandom random(uint32_t(std::time(nullptr)));
    std::vector<std::pair<uint32_t, int>> draws;
    draws.reserve(size_t(n));
    for (int i = 0; i < n; ++i) draws.emplace_back(random.getUInt(0xFFFFFFFF), i);
    std::sort(draws.begin(), draws.end());
    m_shuffle.resize(size_t(n));
    m_elffuhs.resize(size_t(n));
    for (int k = 0; k < n; ++k) {
      m_shuffle[size_t(k)]                     = draws[size_t(k)].second;
      m_elffuhs[size_t(m_shuffle[size_t(k)])] = k;
    }
  }

  void redo() const override { shuffle(m_shuffle); }
  void undo() const override { shuffle(m_elffuhs); }
  int getSize() const override { return sizeof(*this) + 8 * int(m_shuffle.size()); }
  QString getHistoryString() override { return QObject::tr("Random"); }
  int getHistoryType() override { return HistoryType::Xsheet; }
};

class IncrementUndo final : public TUndo {
  CellRect m_rect;
  mutable std::vector<std::pair<TRect, TXshCell>> m_undoCells;
  // The range as stored before the edit: with implicit holds the edit list
  // tells the rows apart but not which of them were stored empty.
  mutable std::vector<TXshCell> m_cellsBefore;
  mutable bool m_ok = true;

  int rowCount() const { return m_rect.m_r1 - m_rect.m_r0 + 1; }

public:
  explicit IncrementUndo(const CellRect &rect) : m_rect(rect) {}

  bool isOk() const { return m_ok; }

  void redo() const override {
    if (m_rect.isEmpty()) return;
    TXsheet *xsh = currentXsheet();
    const int n  = rowCount();
    m_cellsBefore.assign(size_t(n) * size_t(m_rect.m_c1 - m_rect.m_c0 + 1), TXshCell());
    for (int c = m_rect.m_c0; c <= m_rect.m_c1; ++c)
      xsh->getCells(m_rect.m_r0, c, n, &m_cellsBefore[size_t(c - m_rect.m_c0) * size_t(n)],
                    false, false);
    m_undoCells.clear();
    m_ok = xsh->incrementCells(m_rect.m_r0, m_rect.m_c0, m_rect.m_r1, m_rect.m_c1, m_undoCells);
    // A refused range was left untouched: the scene stays as clean as it was.
    if (m_ok) CellRangeCmd::notifyChanged();
  }
  void undo() const override {
    if (m_rect.isEmpty() || !m_ok) return;
    TXsheet *xsh          = currentXsheet();
    const bool implicitOn = Preferences::instance()->isImplicitHoldEnabled();
    for (auto it = m_undoCells.rbegin(); it != m_undoCells.rend(); ++it) {
      const TRect &rows    = it->first;
      const TXshCell &cell = it->second;
      const int count      = rows.x1 - rows.x0 + 1;
      if (cell.m_frameId.isNoFrame()) {
        xsh->removeCells(rows.x0, rows.y0, count, false);
        continue;
      }
      xsh->insertCells(rows.x0, rows.y0, count);
      xsh->setCell(rows.x0, rows.y0, cell);
      if (!implicitOn)
        for (int r = rows.x0 + 1; r <= rows.x1; ++r) xsh->setCell(r, rows.y0, cell);
    }
    // The rows are back in place; their cells as they were stored.
    const int n = rowCount();
    for (int c = m_rect.m_c0; c <= m_rect.m_c1; ++c)
      xsh->setCells(m_rect.m_r0, c, n, &m_cellsBefore[size_t(c - m_rect.m_c0) * size_t(n)]);
    CellRangeCmd::notifyChanged();
  }
  int getSize() const override {
    return int(sizeof(*this) + m_undoCells.size() * sizeof(m_undoCells[0]) +
               m_cellsBefore.size() * sizeof(TXshCell));
  }
  QString getHistoryString() override { return QObject::tr("Autoexpose"); }
  int getHistoryType() override { return HistoryType::Xsheet; }
};

class RollupUndo : public TUndo {
protected:
  CellRect m_rect;

  void roll(bool up) const {
    TXsheet *xsh = currentXsheet();
    if (up)
      xsh->rollupCells(m_rect.m_r0, m_rect.m_c0, m_rect.m_r1, m_rect.m_c1);
    else
      xsh->rolldownCells(m_rect.m_r0, m_rect.m_c0, m_rect.m_r1, m_rect.m_c1);
    CellRangeCmd::notifyChanged();
  }

public:
  explicit RollupUndo(const CellRect &rect) : m_rect(rect) {}

  void redo() const override { roll(true); }
  void undo() const override { roll(false); }
  int getSize() const override { return sizeof(*this); }
  QString getHistoryString() override { return QObject::tr("Roll Up"); }
  int getHistoryType() override { return HistoryType::Xsheet; }
};

class RolldownUndo final : public RollupUndo {
public:
  using RollupUndo::RollupUndo;

  void redo() const override { roll(false); }
  void undo() const override { roll(true); }
  QString getHistoryString() override { return QObject::tr("Roll Down"); }
};

// Runs the record's edit and puts it in the history.

}  // namespace

ColumnStateSnapshot::ColumnStateSnapshot(int c0, int c1) {
  TXsheet *xsh = currentXsheet();
  for (int c = c0; c <= c1; ++c) {
    TXshColumn *column = xsh->getColumn(c);
    if (!column) continue;
    m_loops[c] = column->getLoops();
    if (column->getSoundColumn()) m_containsSoundColumn = true;
    if (TXshCellColumn *cells = column->getCellColumn()) m_cellMarks[c] = cells->getCellMarks();
  }
}

void ColumnStateSnapshot::restore() const {
  TXsheet *xsh = currentXsheet();
  for (const auto &entry : m_loops)
    if (TXshColumn *column = xsh->getColumn(entry.first)) column->setLoops(entry.second);
  for (const auto &entry : m_cellMarks) {
    TXshColumn *column     = xsh->getColumn(entry.first);
    TXshCellColumn *cells  = column ? column->getCellColumn() : nullptr;
    if (cells) cells->setCellMarks(entry.second);
  }
}

int ColumnStateSnapshot::getSize() const {
  size_t size = 0;
  for (const auto &entry : m_loops) size += sizeof(entry) + entry.second.size() * 8;
  for (const auto &entry : m_cellMarks) size += sizeof(entry) + entry.second.size() * 8;
  return int(size);
}

namespace CellRangeCmd {

bool isRangeRefused(const TCellSelection &selection) {
  return selection.isEmpty() || selection.areAllColSelectedLocked();
}

void notifyChanged() {
  TApp *app = TApp::instance();
  app->getCurrentXsheet()->notifyXsheetChanged();
  app->getCurrentScene()->setDirtyFlag(true);
}

void refreshSelection(int r0, int c0, int r1, int c1) {
  TSelectionHandle *handle = TApp::instance()->getCurrentSelection();
  TCellSelection *cells    = dynamic_cast<TCellSelection *>(handle->getSelection());
  if (!cells) return;
  cells->selectCells(r0, c0, r1, c1);
  handle->notifySelectionChanged();
}

void reverseCells(TCellSelection &selection) {
  if (isRangeRefused(selection)) return;
  doAndAdd(new ReverseUndo(selection.getSelectedCells()));
}

void swingCells(TCellSelection &selection) {
  if (isRangeRefused(selection)) return;
  doAndAdd(new SwingUndo(selection.getSelectedCells()));
}

void randomCells(TCellSelection &selection) {
  if (isRangeRefused(selection)) return;
  doAndAdd(new RandomUndo(selection.getSelectedCells()));
}

void incrementCells(TCellSelection &selection) {
  if (isRangeRefused(selection)) return;
  auto *undo = new IncrementUndo(selection.getSelectedCells());
  undo->redo();
  if (!undo->isOk()) {
    delete undo;
    RkGui::error(QObject::tr("Invalid selection: each selected column must contain one single "
                             "level with increasing frame numbering."));
    return;
  }
  TUndoManager::manager()->add(undo);
}

void rollupCells(TCellSelection &selection) {
  doAndAdd(new RollupUndo(selection.getSelectedCells()));
}

void rolldownCells(TCellSelection &selection) {
  doAndAdd(new RolldownUndo(selection.getSelectedCells()));
}

}  // namespace CellRangeCmd
