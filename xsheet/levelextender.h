#pragma once

// The smart tab: dragging the handle of a cell selection lengthens or
// shortens every selected column at once, continuing the numbered sequence
// the selected cells show (holds, increments, wrap-around) or repeating them.

#include "txshcell.h"
#include "tundo.h"
#include "xsheetdragtool.h"

#include <QList>
#include <QMap>

#include <utility>
#include <vector>

class LevelExtenderUndo;
class TXsheet;

// What one column's selected cells show, and the cell that continues them
// at any later row (any earlier row in upward mode).
class CellBuilder {
  std::vector<TXshCell> m_sourceCells;
  bool m_sequenceFound = false;
  int m_base = 0, m_inc = 0, m_step = 0, m_offset = 0, m_count = 0;
  int m_firstRow = 0;
  bool m_invert  = false;

public:
  // The cells top to bottom, bottom to top in upward mode; firstRow is the
  // row of the first of them.
  CellBuilder(const std::vector<TXshCell> &cells, int firstRow, bool invert);

  TXshCell generate(int row) const;
  bool isSequence() const { return m_sequenceFound; }

private:
  void analyzeCells();
  int computeFrame(int p) const;
  // The cells from index i on follow the sequence.
  bool matchesFrom(int i) const;
};

class LevelExtenderUndo final : public TUndo {
  int m_colCount = 0, m_rowCount = 0, m_col = 0, m_row = 0;
  int m_deltaRow = 0;
  std::vector<TXshCell> m_cells;  // row after row
  QMap<int, QList<std::pair<int, int>>> m_loops;
  QMap<int, QMap<int, int>> m_cellMarks;
  bool m_insert, m_invert, m_refreshSound;

public:
  LevelExtenderUndo(bool insert, bool invert, bool refreshSound)
      : m_insert(insert), m_invert(invert), m_refreshSound(refreshSound) {}

  // Records the cells of the range, and the loops and cell marks of every
  // column the first time.
  void setCells(TXsheet *xsh, int row, int col, int rowCount, int colCount);
  void setDeltaRow(int deltaRow) { m_deltaRow = deltaRow; }

  void undo() const override;
  void redo() const override;
  int getSize() const override {
    return int(sizeof(*this) + m_cells.size() * sizeof(TXshCell));
  }
  QString getHistoryString() override;
  int getHistoryType() override { return HistoryType::Xsheet; }

private:
  void insertCells() const;
  void setCells() const;
  void removeCells() const;
  void clearCells() const;
  void finish() const;
};

// The drag of a smart tab: insert mode pushes the cells below, overwrite mode
// writes into empty rows only, upward mode moves the first row.
class LevelExtenderTool final : public XsheetGUI::DragTool {
  int m_colCount = 0, m_rowCount = 0;
  int m_c0 = 0, m_r0 = 0, m_r1 = 0;
  std::vector<CellBuilder> m_columns;
  LevelExtenderUndo *m_undo = nullptr;
  bool m_invert;
  bool m_insert;
  bool m_refreshSound = false;
  int m_origStartLoop = -1;

public:
  LevelExtenderTool(XsheetViewer *viewer, bool insert, bool invert);
  ~LevelExtenderTool() override;

  using XsheetGUI::DragTool::onClick;
  using XsheetGUI::DragTool::onDrag;
  using XsheetGUI::DragTool::onRelease;
  void onClick(const CellPosition &pos) override;
  void onDrag(const CellPosition &pos) override;
  void onRelease(const CellPosition &pos) override;

private:
  void onCellChange(int row, int col);
  void onCellChangeInvert(int row, int col);
  void selectRange();
};
