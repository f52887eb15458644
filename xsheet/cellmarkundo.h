#pragma once

// Setting or clearing the mark of one cell of a cell column.

#include "tundo.h"

namespace XsheetGUI {

class SetCellMarkUndo final : public TUndo {
  int m_row;
  int m_col;
  int m_idBefore;
  int m_idAfter;

public:
  // Asking for the mark the cell already carries clears it. The column must
  // be a cell column of the current sheet.
  SetCellMarkUndo(int row, int col, int idAfter);

  // Sets the mark of the cell (-1 clears it) and tells the sheet's viewers.
  void setId(int id) const;

  void undo() const override { setId(m_idBefore); }
  void redo() const override { setId(m_idAfter); }
  int getSize() const override { return int(sizeof(*this)); }
  QString getHistoryString() override;
  int getHistoryType() override { return HistoryType::Xsheet; }
};

}  // namespace XsheetGUI
