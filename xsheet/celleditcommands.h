#pragma once

// Copy, cut, delete, insert and clear of cells, and the cell-transfer helpers
// the pastes, the renaming and every cell undo record use.

#include "txshcell.h"

#include <QList>
#include <QMap>

#include <memory>
#include <set>
#include <utility>
#include <vector>

class TCellData;
class TCellSelection;
class TXsheet;

// What an edit of rows row..row+rows-1 of a run of columns can change,
// put back when the edit fails halfway: the cells of those rows, the loops
// and the cell marks. The rows below are not copied: an edit that shifts
// them reports each column it shifted, and restore shifts them back.
class CellColumnsBackup {
public:
  enum Shift { NoShift, RowsInserted, RowsRemoved };
  CellColumnsBackup(TXsheet *xsh, int row, int rows, int c0, int c1, Shift shift);
  ~CellColumnsBackup();
  // The edit inserted (or removed) the rows of the column.
  void markShifted(int col);
  // Columns the edit made are emptied again, or dropped when last.
  void restore() const;

private:
  struct Column {
    bool m_existed = false;
    bool m_shifted = false;
    QList<std::pair<int, int>> m_loops;
    QMap<int, int> m_cellMarks;
  };
  TXsheet *m_xsh;
  int m_row, m_rows, m_c0;
  Shift m_shift;
  std::unique_ptr<TCellData> m_band;
  std::vector<Column> m_columns;
};

namespace CellEditCmd {
void copyCells(const TCellSelection &selection);
void cutCells(TCellSelection &selection, bool withoutCopy);
void deleteCells(TCellSelection &selection, bool withShift);
void insertCells(TCellSelection &selection);
void clearFrames(const TCellSelection &selection);
}  // namespace CellEditCmd

// Puts a record of the rectangle on the clipboard; nothing for an empty one.
void copyCellsWithoutUndo(int r0, int c0, int r1, int c1);
// Writes the data at (r0, c0); r1 and c1 receive the last row and column of
// the block. False for null data, a negative r0 or c0, or nothing written.
bool pasteCellsWithoutUndo(const TCellData *data, int &r0, int &c0, int &r1, int &c1, bool insert,
                           bool doZeraryClone, bool skipEmptyCells);
// The same with the clipboard's cells; on success the current cell
// selection takes the pasted rectangle.
bool pasteCellsWithoutUndo(int &r0, int &c0, int &r1, int &c1, bool insert, bool doZeraryClone,
                           bool skipEmptyCells);
// Removes the rows from each column (the cells below move up) and empties
// the current cell selection.
void cutCellsWithoutUndo(int &r0, int &c0, int &r1, int &c1, bool shiftMarkers, bool keepCellMarks);
// Clears (or, with doShift, removes) the cells of each non-empty column.
// False when the scene model refused; the columns are then as they were.
bool deleteCellsWithoutUndo(int &r0, int &c0, int &r1, int &c1, bool doShift);
// Gathers the columns the command would leave without cells; false when the
// user declines to break the expression references to them.
bool checkColumnRemoval(int r0, int c0, int r1, int c1, std::set<int> &removedColIds);
