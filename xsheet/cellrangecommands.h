#pragma once

// Reordering commands over the cell selection's range, and what every range
// command shares: the column state its undo gives back, the notification
// after an edit and the selection that follows it.

#include <QList>
#include <QMap>

#include <map>
#include <utility>

class TCellSelection;

namespace CellRangeCmd {
void reverseCells(TCellSelection &selection);
void swingCells(TCellSelection &selection);
void randomCells(TCellSelection &selection);
void incrementCells(TCellSelection &selection);
void rollupCells(TCellSelection &selection);
void rolldownCells(TCellSelection &selection);

// Nothing to do: no cell selected, or no selected column exists unlocked.
bool isRangeRefused(const TCellSelection &selection);
// The sheet changed: xsheetChanged, and the scene becomes dirty.
void notifyChanged();
// When the current selection is a cell selection, it takes the rectangle.
void refreshSelection(int r0, int c0, int r1, int c1);
}  // namespace CellRangeCmd

// The frame loops and cell marks of columns c0..c1 of the current sheet,
// taken before a range edit and given back after its undo restored the cells.
class ColumnStateSnapshot {
  std::map<int, QList<std::pair<int, int>>> m_loops;
  std::map<int, QMap<int, int>> m_cellMarks;
  bool m_containsSoundColumn = false;

public:
  ColumnStateSnapshot(int c0, int c1);

  void restore() const;
  int getSize() const;
  // Whether one of the columns was a sound column.
  bool containsSoundColumn() const { return m_containsSoundColumn; }
};
