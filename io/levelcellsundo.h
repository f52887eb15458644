#pragma once

// Cells of a sheet that a command rewrote to show another level (Save Level
// As, Replace Level), each kept with what it showed before and after, so that
// undo and redo put back exactly those cells and no other.

#include "tundo.h"
#include "txshcell.h"
#include "txsheet.h"

#include <QString>

#include <vector>

namespace IoCmd {

class LevelCellsUndo final : public TUndo {
public:
  struct Change {
    int row = 0, col = 0;
    TXshCell before, after;
  };

  // columnCount: the sheet's column count before the change; the columns
  // the change added are taken out again by undo when they are left empty.
  LevelCellsUndo(TXsheet *xsh, std::vector<Change> changes, int columnCount,
                 const QString &historyString);

  bool isEmpty() const { return m_changes.empty(); }

  void undo() const override;
  void redo() const override;
  int getSize() const override;
  QString getHistoryString() override { return m_historyString; }
  int getHistoryType() override { return HistoryType::Xsheet; }

  // Writes the cell; an empty cell clears the row.
  static void putCell(TXsheet *xsh, int row, int col, const TXshCell &cell);

private:
  TXsheetP m_xsheet;
  std::vector<Change> m_changes;
  int m_columnCount;
  QString m_historyString;
};

}  // namespace IoCmd
