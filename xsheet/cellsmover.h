#pragma once

// Dragging a block of cells: the engine that lifts the block from one place
// and puts it down at another (moving, copying, inserting or overwriting,
// with the columns' data when the block empties them), and its undo record.
//
// Positions are TPoint in the axes of the orientation of the press: x is the
// column and y the row top to bottom, x the row and y the column left to right.

#include "tgeometry.h"
#include "xsheetdragtool.h"
#include "txshcell.h"
#include "txshcolumn.h"
#include "tundo.h"

#include <QList>
#include <QMap>

#include <utility>
#include <vector>

class Orientation;
class StageObjectsData;
class TXsheet;

class CellsMover {
public:
  enum Qualifier {
    eCopyCells      = 0x1,  // the source keeps its cells
    eInsertCells    = 0x2,  // the target's cells move down
    eOverwriteCells = 0x4,  // the target's cells are written over
    eMoveColumns    = 0x8   // column data travels with a block that empties its columns
  };

private:
  int m_rowCount = 0, m_colCount = 0;
  TPoint m_pos, m_startPos;
  std::vector<TXshCell> m_cells;     // column after column
  std::vector<TXshCell> m_oldCells;  // what lay under the block at m_pos
  StageObjectsData *m_columnsData = nullptr;
  QMap<int, QList<std::pair<int, int>>> m_loops;
  QMap<int, QMap<int, int>> m_cellMarks;
  int m_qualifiers                  = 0;
  const Orientation *m_orientation = nullptr;
  QList<QMap<int, TXshCell>> m_implicitCellInfo;
  int m_uffa = 0;

  // Loops and marks of the columns the block was inserted into, as they were
  // before, so that lifting it gives them back.
  struct ColumnMarkers {
    QList<std::pair<int, int>> m_loops;
    QMap<int, int> m_marks;
  };
  mutable QMap<int, ColumnMarkers> m_markersBeforeInsert;
  bool m_vertical = true;

public:
  CellsMover();
  ~CellsMover();

  CellsMover(const CellsMover &)            = delete;
  CellsMover &operator=(const CellsMover &) = delete;

  void start(int r0, int c0, int r1, int c1, int qualifiers, const Orientation *o);

  int getQualifiers() const { return m_qualifiers; }
  TPoint getStartPos() const { return m_startPos; }
  TPoint getPos() const { return m_pos; }
  void setStartPos(const TPoint &pos) { m_startPos = pos; }
  void setPos(const TPoint &pos) { m_pos = pos; }
  void setPos(int x, int y) { m_pos = TPoint(x, y); }
  int getColumnCount() const { return m_colCount; }
  int getRowCount() const { return m_rowCount; }
  const Orientation *getOrientation() const { return m_orientation; }
  int getUffa() const { return m_uffa; }
  void setUffa(int uffa) { m_uffa = uffa; }

  // A block-shaped vector read from, or written at, (row r, column c).
  void getCells(std::vector<TXshCell> &cells, int r, int c) const;
  void setCells(const std::vector<TXshCell> &cells, int r, int c) const;
  // Keeps what lies under the block at the current position.
  void saveCells();

  // Puts the block down at pos, and lifts it from pos.
  void moveCells(const TPoint &pos) const;
  void undoMoveCells(const TPoint &pos) const;
  bool canMoveCells(const TPoint &pos);

  // Column data: the block's columns at index replaced by blank ones, and
  // the recorded columns put back at index.
  void emptyColumns(int index) const;
  void restoreColumns(int index) const;

  TXshColumn::ColumnType getColumnTypeFromCell(int index) const;
  TXsheet *getXsheet() const;

  // Row and column of a position in the press's axes.
  void toRowCol(const TPoint &pos, int &row, int &col) const {
    if (m_vertical)
      col = pos.x, row = pos.y;
    else
      row = pos.x, col = pos.y;
  }
  TPoint toPos(int row, int col) const { return m_vertical ? TPoint(col, row) : TPoint(row, col); }
  int columnAxis(const TPoint &pos) const { return m_vertical ? pos.x : pos.y; }
  int rowAxis(const TPoint &pos) const { return m_vertical ? pos.y : pos.x; }
  bool isVertical() const { return m_vertical; }

private:
  void getColumnsData(int c0, int c1);
  void getImplicitCellInfo();
  // Each block column from col that has a change map (with cells, unlocked),
  // with its map.
  template <class Visit>
  void forEachChangeMap(int col, Visit visit) const;
  // A column the mover may write: missing, or with cells and unlocked.
  static bool isWritable(TXshColumn *column);
  static bool isLocked(TXshColumn *column);
};

class LevelMoverUndo final : public TUndo {
  CellsMover m_cellsMover;

public:
  LevelMoverUndo() {}

  void undo() const override;
  void redo() const override;
  int getSize() const override { return sizeof(*this); }
  QString getHistoryString() override;
  int getHistoryType() override { return HistoryType::Xsheet; }

  CellsMover *getCellsMover() { return &m_cellsMover; }

private:
  void notify() const;
};

// Drags the selected block by its drag bar: the xsheet shows the block where
// it would land at every step, and the release hands over one record.
class LevelMoverTool : public XsheetGUI::DragTool {
protected:
  TPoint m_grabOffset, m_startPos, m_lastPos, m_aimedPos;
  TDimension m_range;
  int m_qualifiers        = 0;
  bool m_validPos         = false;
  LevelMoverUndo *m_undo  = nullptr;
  bool m_moved            = false;
  bool m_dragged          = false;
  bool m_modifierPressed  = false;

public:
  explicit LevelMoverTool(XsheetViewer *viewer);
  ~LevelMoverTool() override;

  using XsheetGUI::DragTool::onClick;
  using XsheetGUI::DragTool::onDrag;
  using XsheetGUI::DragTool::onRelease;
  void onClick(const QMouseEvent *e) override;
  void onDrag(const QMouseEvent *e) override;
  void onRelease(const CellPosition &pos) override;
  void drawCellsArea(QPainter &p) override;
  virtual bool canMove(const TPoint &pos);

  void onCellChange(int row, int col);
  bool canMoveColumns(const TPoint &pos);
  bool isTotallyEmptyColumn(int col) const;

  bool isValidPos() const { return m_validPos; }

private:
  CellsMover *mover() const { return m_undo ? m_undo->getCellsMover() : nullptr; }
};
