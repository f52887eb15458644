#pragma once

#include "rkmimedata.h"
#include "txshcell.h"

#include <functional>
#include <vector>

class TXsheet;
class TXshColumn;

// A rectangle of cells on the clipboard and in undo records, column after
// column. Other programs see only the text "TCellData".
class TCellData final : public RkMimeData {
  Q_OBJECT

public:
  TCellData();
  explicit TCellData(const TCellData *src);
  ~TCellData() override;

  TCellData *clone() const override;

  int getRowCount() const { return m_rowCount; }
  int getColCount() const { return m_colCount; }
  int getCellCount() const { return m_cellCount; }
  // Cells column after column; an index outside the record gives an empty cell.
  TXshCell getCell(int index) const;
  TXshCell getCell(int row, int col) const { return getCell(row + col * m_rowCount); }
  std::vector<TXshCell> getCells() const;
  // Calls fn(index, count, cell) for each run of equal cells, in order.
  template <class Fn>
  void forEachRun(Fn fn) const {
    int begin = 0;
    for (const Run &run : m_runs) {
      fn(begin, run.m_end - begin, run.m_cell);
      begin = run.m_end;
    }
  }
  // What an undo record holding the data reports to the undo manager: runs
  // of equal cells cost one entry, so empty stretches and holds cost nothing.
  int getMemorySize() const { return int(sizeof(TCellData) + m_runs.size() * sizeof(Run)); }
  void setCells(const std::vector<TXshCell> &cells, int rowCount, int colCount);

  // Fills the record from rows r0..r1 of columns c0..c1; missing and empty
  // columns give empty cells.
  void setCells(TXsheet *xsh, int r0, int c0, int r1, int c1);
  // Whether record column index may be written into the column.
  bool canChange(TXshColumn *column, int index) const;
  // Whether the whole record may be written from column c0 on.
  bool canChange(TXsheet *xsh, int c0) const;
  // Writes the record at (r0, c0), inserting rows first with insert; columns
  // that cannot take their cells are skipped. r1 and c1 receive the last row
  // and column covered; true when cells were set. rowsInserted hears of each
  // sheet column once its rows are inserted.
  bool getCells(TXsheet *xsh, int r0, int c0, int &r1, int &c1, bool insert, bool doZeraryClone,
                bool skipEmptyCells,
                const std::function<void(int column)> &rowsInserted = nullptr) const;
  // Gives the effect cells of a block of the record's cells a new effect of
  // their own, from the first cell to the block's end.
  void cloneZeraryFx(std::vector<TXshCell> &cells) const;
  // Writes only the frame numbers into the level columns from c0 on; a
  // single record column serves every column up to a c1 beyond c0.
  bool getNumbers(TXsheet *xsh, int r0, int c0, int &r1, int &c1) const;

private:
  // The cells of the indices up to m_end (excluded), from the last run's end.
  struct Run {
    int m_end;
    TXshCell m_cell;
  };
  void append(const TXshCell &cell, int count);
  // Calls fn(index, count, cell) for the runs' parts within indices begin..end-1.
  template <class Fn>
  void forEachRunIn(int begin, int end, Fn fn) const;
  // The record column's cells of rows from..to.
  std::vector<TXshCell> cellsOf(int index, int from, int to) const;
  // The first and last row of the record column holding a cell; false when none.
  bool filledRows(int index, int &first, int &last) const;

  std::vector<Run> m_runs;
  int m_rowCount  = 0;
  int m_colCount  = 0;
  int m_cellCount = 0;
};
