#pragma once

#include "rkmimedata.h"
#include "txshcell.h"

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
  int getCellCount() const { return int(m_cells.size()); }
  TXshCell getCell(int index) const { return m_cells[index]; }
  TXshCell getCell(int row, int col) const { return m_cells[row + col * m_rowCount]; }
  const std::vector<TXshCell> &getCells() const { return m_cells; }
  // What an undo record holding the data reports to the undo manager.
  int getMemorySize() const { return int(sizeof(TCellData) + m_cells.size() * sizeof(TXshCell)); }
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
  // and column covered; true when cells were set.
  bool getCells(TXsheet *xsh, int r0, int c0, int &r1, int &c1, bool insert, bool doZeraryClone,
                bool skipEmptyCells) const;
  // Gives the effect cells of record column index a new effect of their own.
  void cloneZeraryFx(int index, std::vector<TXshCell> &cells) const;
  // Writes only the frame numbers into the level columns from c0 on; a
  // single record column serves every column up to a c1 beyond c0.
  bool getNumbers(TXsheet *xsh, int r0, int c0, int &r1, int &c1) const;

private:
  std::vector<TXshCell> m_cells;
  int m_rowCount = 0;
  int m_colCount = 0;
};
