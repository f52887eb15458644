#pragma once

// The one-line field laid over a cell to type what the cell should hold: a
// frame number (with or without a letter), a level name, or both; in a
// sound-text column the cell's text. Also the records of single-cell edits.

#include "tfilepath.h"
#include "tundo.h"
#include "txshcell.h"
#include "txshsoundtextlevel.h"

#include <QLineEdit>
#include <QString>

class XsheetViewer;
class TXshSoundTextColumn;

namespace XsheetGUI {

// What a typed text asks for: a level name (empty keeps each column's own
// level) and a frame id (no-frame id for none, the empty id when the text
// names nothing).
struct TypedCellText {
  QString m_levelName;
  TFrameId m_fid;
};

// Reads the typed text; with letters, a letter after the number is a tenth
// digit (12b is frame 122).
TypedCellText parseTypedCellText(const QString &text, bool withLetters);

// Applies a text typed in the field at (row, col) to the current cell
// selection and sheet, as Return does.
void applyTypedCellText(int row, int col, const QString &text);

// Writes the text into the rows of the current cell selection of a
// sound-text column (the field's row alone without one), in one undo block.
void renameSoundTextCells(TXshSoundTextColumn *column, int col, int fieldRow,
                          const QString &text);

class RenameCellUndo final : public TUndo {
  int m_row, m_col;
  TXshCell m_oldCell, m_newCell;

  void setCell(const TXshCell &cell) const;

public:
  RenameCellUndo(int row, int col, const TXshCell &oldCell, const TXshCell &newCell)
      : m_row(row), m_col(col), m_oldCell(oldCell), m_newCell(newCell) {}

  void undo() const override { setCell(m_oldCell); }
  void redo() const override { setCell(m_newCell); }
  int getSize() const override { return int(sizeof(*this)); }
  QString getHistoryString() override;
  int getHistoryType() override { return HistoryType::Xsheet; }
};

class RenameTextCellUndo final : public TUndo {
  int m_row, m_col;
  TXshCell m_oldCell, m_newCell;
  QString m_oldText, m_newText;
  // The level whose text changes; held so that the record outlives its cells.
  TXshSoundTextLevelP m_level;

  void setCell(const TXshCell &cell, const QString &text) const;

public:
  RenameTextCellUndo(int row, int col, const TXshCell &oldCell, const TXshCell &newCell,
                     const QString &oldText, const QString &newText, TXshSoundTextLevel *level)
      : m_row(row)
      , m_col(col)
      , m_oldCell(oldCell)
      , m_newCell(newCell)
      , m_oldText(oldText)
      , m_newText(newText)
      , m_level(level) {}

  void undo() const override { setCell(m_oldCell, m_oldText); }
  void redo() const override { setCell(m_newCell, m_newText); }
  int getSize() const override { return int(sizeof(*this)); }
  QString getHistoryString() override;
  int getHistoryType() override { return HistoryType::Xsheet; }
};

class RenameCellField final : public QLineEdit {
  Q_OBJECT

  int m_row = -1;
  int m_col = -1;
  XsheetViewer *m_viewer;
  bool m_isRenamingCell = false;

public:
  RenameCellField(QWidget *parent, XsheetViewer *viewer);
  ~RenameCellField() override;

  void showInRowCol(int row, int col, bool multiColumnSelected = false);
  void renameCell();
  void renameSoundTextColumn(TXshSoundTextColumn *sndTextCol, const QString &s);
  void moveCellSelection(int direction);

  bool isLocatedAt(int row, int col) const { return row == m_row && col == m_col; }
  bool isRenamingCell() const { return m_isRenamingCell; }

  void onTabPressed() { moveCellSelection(1); }
  void onBacktabPressed() { moveCellSelection(-1); }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

protected slots:
  void onReturnPressed();
  void onXsheetChanged();
};

}  // namespace XsheetGUI
