#include "levelcellsundo.h"

#include "tapp.h"

#include "tscenehandle.h"
#include "txsheethandle.h"

#include <utility>

namespace {

void levelCellsNotify() {
  TApp *app = TApp::instance();
  app->getCurrentScene()->setDirtyFlag(true);
  app->getCurrentXsheet()->notifyXsheetChanged();
  app->getCurrentScene()->notifyCastChange();
}

}  // namespace

namespace IoCmd {

LevelCellsUndo::LevelCellsUndo(TXsheet *xsh, std::vector<Change> changes, int columnCount,
                               const QString &historyString)
    : m_xsheet(xsh)
    , m_changes(std::move(changes))
    , m_columnCount(columnCount)
    , m_historyString(historyString) {}

void LevelCellsUndo::putCell(TXsheet *xsh, int row, int col, const TXshCell &cell) {
  if (cell.isEmpty())
    xsh->clearCells(row, col, 1);
  else
    xsh->setCell(row, col, cell);
}

void LevelCellsUndo::undo() const {
  TXsheet *xsh = m_xsheet.getPointer();
  for (auto it = m_changes.rbegin(); it != m_changes.rend(); ++it)
    putCell(xsh, it->row, it->col, it->before);
  // A column the change made (it wrote beyond the last one) goes again.
  while (xsh->getColumnCount() > m_columnCount &&
         xsh->isColumnEmpty(xsh->getColumnCount() - 1))
    xsh->removeColumn(xsh->getColumnCount() - 1);
  levelCellsNotify();
}

void LevelCellsUndo::redo() const {
  TXsheet *xsh = m_xsheet.getPointer();
  for (const Change &change : m_changes) putCell(xsh, change.row, change.col, change.after);
  levelCellsNotify();
}

int LevelCellsUndo::getSize() const {
  return int(sizeof(*this) + m_changes.size() * sizeof(Change));
}

}  // namespace IoCmd
