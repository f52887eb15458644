#pragma once

// The auto-input dialog: fills the selected columns with a generated run of
// their own level's frame numbers, overwriting from the top of the block or
// inserting the run there.

#include "cellrangecommands.h"
#include "dialogs.h"
#include "tundo.h"
#include "txshcell.h"
#include "txshlevel.h"

#include <QMetaObject>

#include <vector>

class FrameNumberLineEdit;
class QHideEvent;
class QPushButton;
class QShowEvent;

namespace RkGui {
class IntLineEdit;
}

class AutoInputCellNumberPopup final : public RkGui::Dialog {
  Q_OBJECT

  RkGui::IntLineEdit *m_increment, *m_interval, *m_step, *m_repeat;
  FrameNumberLineEdit *m_from, *m_to;
  QPushButton *m_overwriteBtn, *m_insertBtn;
  QMetaObject::Connection m_selectionConnection;

public:
  AutoInputCellNumberPopup();

  // The columns to fill (ascending), each one's level and the rows of the
  // block (0 and -1 for whole columns); with forCheck, the first one only.
  bool getTarget(std::vector<int> &columnIndices, std::vector<TXshLevelP> &levels, int &r0,
                 int &r1, bool forCheck = false);

protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

public slots:
  void onSelectionChanged();
  void onOverwritePressed() { doExecute(true); }
  void onInsertPressed() { doExecute(false); }

private:
  void doExecute(bool overwrite);
};

class AutoInputCellNumberUndo final : public TUndo {
  int m_increment, m_interval, m_step, m_repeat;
  int m_from, m_to;  // as typed, not reordered
  int m_r0, m_r1;    // r1 -1: whole columns
  bool m_isOverwrite;
  std::vector<int> m_columnIndices;
  std::vector<TXshLevelP> m_levels;
  int m_rowsCount = 0;
  // Overwrite: rows r0..lastOverwrittenRow() of each column in turn; insert:
  // the r0 cell of each column.
  std::vector<TXshCell> m_beforeCells;
  // Loops and cell marks of each column before an insert.
  std::vector<ColumnStateSnapshot> m_columnStates;

public:
  AutoInputCellNumberUndo(int increment, int interval, int step, int repeat, int from, int to,
                          int r0, int r1, bool isOverwrite, const std::vector<int> &columnIndices,
                          const std::vector<TXshLevelP> &levels);

  // The rows the run takes, in 64 bits: counts typed near the fields' limit
  // can go past any sheet. 0 when no frame lies between From and To.
  qint64 countRows() const;
  // A hold or a gap longer than the whole run writes the same rows as one
  // of the run's length: both are cut to it, so no typed count is ever
  // spelled out cell by cell.
  void setRowsCount(int rowsCount);
  int getRowsCount() const { return m_rowsCount; }
  // Keeps what undo gives back; call with the sheet as it is before redo.
  void saveCells();

  void undo() const override;
  void redo() const override;
  int getSize() const override;
  QString getHistoryString() override;
  int getHistoryType() override;

private:
  int lastOverwrittenRow() const;
};
