#pragma once

// A column made of cells.
//
// Cells are kept compactly: a table of the distinct cells the column holds,
// each with a count of the rows that use it, and one small index per row from
// the first non-empty row to the last one (0 is the empty cell). The indices
// are kept in chunks, so inserting or removing rows moves only the chunk they
// fall in (plain integers, never counted level handles) and costs the same on
// a feature-length sheet as on a short one.
//
// Reading a cell can look past an empty row: with the implicit-hold
// preference on, an empty row after a drawing shows that drawing until the
// next cell (a stop frame ends the hold and shows nothing); a frame loop
// repeats its rows over the empty rows that follow its last row.

#include "txshcell.h"
#include "txshcolumn.h"

#include <QMap>

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

class TXshCellColumn : public TXshColumn {
  struct CellKey {
    const TXshLevel *m_level;
    int m_number;
    QString m_letter;
    int m_padding;
    char m_separator;
    bool operator==(const CellKey &k) const {
      return m_level == k.m_level && m_number == k.m_number && m_padding == k.m_padding &&
             m_separator == k.m_separator && m_letter == k.m_letter;
    }
  };
  struct CellKeyHash {
    size_t operator()(const CellKey &k) const;
  };

  // The per-row indices, in chunks of about ChunkRows. A column filled from
  // the top has full chunks, so finding a row's chunk is one division.
  class RowIndex {
  public:
    static constexpr int ChunkRows = 1024;

    int size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    // 0 outside the rows.
    uint32_t at(int i) const {
      if (unsigned(i) >= unsigned(m_size)) return 0;
      size_t c = chunkOf(i);
      return m_chunks[c][size_t(i - m_starts[c])];
    }
    uint32_t &ref(int i) {
      size_t c = chunkOf(i);
      return m_chunks[c][size_t(i - m_starts[c])];
    }
    void clear();
    // Zeros before i (0 <= i <= size).
    void insertZeros(int i, int count);
    // Removes the rows [i, i + count) that exist.
    void erase(int i, int count);
    // Calls f on the rows [a, b) in order.
    template <class F>
    void forRange(int a, int b, F f) {
      if (a >= b) return;
      size_t c   = chunkOf(a);
      size_t off = size_t(a - m_starts[c]);
      for (int i = a; i < b; ++i) {
        if (off == m_chunks[c].size()) ++c, off = 0;
        f(m_chunks[c][off++]);
      }
    }
    // The last non-zero row before i; -1 when none.
    int lastNonZeroBefore(int i) const;
    // The first non-zero row; size() when none.
    int firstNonZero() const;

  private:
    size_t chunkOf(int i) const {
      size_t guess = size_t(i / ChunkRows);
      if (guess < m_starts.size() && m_starts[guess] <= i &&
          (guess + 1 == m_starts.size() || i < m_starts[guess + 1]))
        return guess;
      return size_t(std::upper_bound(m_starts.begin(), m_starts.end(), i) - m_starts.begin()) - 1;
    }
    // Recounts the chunk starts from the chunk on.
    void restart(size_t from);
    void split(size_t c);

    std::vector<std::vector<uint32_t>> m_chunks;  // never empty ones
    std::vector<int> m_starts;                    // the first row of each chunk
    int m_size = 0;
  };

  int m_first = 0;
  RowIndex m_rows;                // row m_first + i; the first and the last are never 0
  std::vector<TXshCell> m_table;  // entry 0 is the empty cell
  std::vector<int> m_uses;        // rows using each entry
  std::vector<uint32_t> m_freeEntries;
  // Which entry holds a cell; rebuilt on the first write after a copy, so
  // copying a column costs no hashing.
  std::unordered_map<CellKey, uint32_t, CellKeyHash> m_entryOf;
  bool m_entryOfValid = true;
  QMap<int, int> m_cellMarks;  // row -> mark id
  quint64 m_revision = 0;      // counts the changes of the cells

public:
  TXshCellColumn();
  ~TXshCellColumn() override;

  TXshCellColumn *getCellColumn() override { return this; }

  int getMaxFrame(bool ignoreLastStop = false) const override;
  bool isEmpty() const override { return getCellCount() == 0; }
  int getRange(int &r0, int &r1, bool ignoreLastStop = false) const override;

  // The rows from the first non-empty cell to the last one.
  int getCellCount() const { return m_rows.size(); }
  int getFirstRow() const { return m_rows.empty() ? 0 : m_first; }

  // The cell shown at the row. implicitLookup follows implicit holds (when the
  // preference is on), loopLookup follows frame loops; both off give the cell
  // as stored. Rows outside the column give an empty cell.
  virtual TXshCell getCell(int row, bool implicitLookup = true, bool loopLookup = true) const;
  // The stored cell, without a copy; valid until the column changes.
  const TXshCell &getStoredCell(int row) const { return m_table[m_rows.at(row - m_first)]; }
  void getCells(int row, int count, TXshCell cells[], bool implicitLookup = false,
                bool loopLookup = false) const;
  // False for a negative row or a cell of a level this kind cannot hold.
  virtual bool setCell(int row, const TXshCell &cell);
  // Writes count cells from row; false, with nothing written, when any is refused.
  virtual bool setCells(int row, int count, const TXshCell cells[]);
  // Writes from row runs of equal cells, (count, cell) each, an empty cell
  // clearing its rows: costs what the non-empty rows cost, however long the
  // empty stretches. As setCells, nothing is written when any is refused.
  bool setCellRuns(int row, const std::vector<std::pair<int, TXshCell>> &runs);
  // Whether the kind holds cells of that level (an empty cell always fits).
  virtual bool canSetCell(const TXshCell &cell) const;

  // Empty rows at row; the cells from row move down.
  void insertEmptyCells(int row, int count);
  // Deletes the rows; the cells below move up. Unless keepMarks, the cell
  // marks of the deleted rows go too. No other mark moves.
  void removeCells(int row, int count, bool keepMarks = false);
  // Empties the cells; nothing moves.
  void clearCells(int row, int count);

  // Nothing is shown at the row (stop frames show something: the stop).
  bool isCellEmpty(int row) const { return getCell(row, true, false).isEmpty(); }
  // The row is empty as stored and shows a held drawing.
  bool isCellImplicit(int row) const;
  // The rows around row that show cells of the row's level without a gap;
  // false when the row shows nothing.
  virtual bool getLevelRange(int row, int &r0, int &r1) const;

  // Cell marks: row -> id of the scene's cell mark; -1 for none.
  int getCellMark(int row) const { return m_cellMarks.value(row, -1); }
  // A negative id removes the mark.
  void setCellMark(int row, int id);
  QMap<int, int> getCellMarks() const { return m_cellMarks; }
  void setCellMarks(const QMap<int, int> &marks) { m_cellMarks = marks; }
  // Moves the marks from row on; a negative amount stands for the rows
  // row..row-amount-1 being removed, whose marks are dropped.
  void shiftCellMarks(int row, int amount);

  bool isLoopedFrame(int row) const override;
  std::pair<int, int> getLoopForRow(int row) const override;

  // Every distinct level the column holds.
  void getLevels(std::vector<TXshLevel *> &levels) const;

  // The implicit-hold preference, read once per operation by the callers.
  static bool isImplicitHoldEnabled();

protected:
  // Changes whenever a cell may have changed: lets a kind keep what it worked
  // out about its cells until then.
  quint64 getCellsRevision() const { return m_revision; }
  // Copies the cells, marks and the base state into a clone of the same kind.
  void copyCellsTo(TXshCellColumn *dst) const;

private:
  static CellKey keyOf(const TXshCell &cell);
  void rebuildEntryIndex();
  uint32_t acquireEntry(const TXshCell &cell);
  void releaseEntry(uint32_t entry);
  void put(int row, uint32_t entry);
  void trim();
  // The last non-empty stored row before row; -1 when none.
  int previousStoredRow(int row) const;
  // The loop whose repetition covers row (the row lies after its last row and
  // only empty rows come between); (-1, -1) when none.
  std::pair<int, int> repeatingLoop(int row) const;
  TXshCell lookUp(int row, bool implicitLookup, bool loopLookup, bool implicitOn) const;
};

typedef TSmartPointerT<TXshCellColumn> TXshCellColumnP;
