#include "cellmarkundo.h"

#include "cellcommandcontext.h"

#include "kravoscene.h"
#include "tsceneproperties.h"
#include "txshcellcolumn.h"
#include "txshcolumn.h"
#include "txsheet.h"

#include <QObject>

namespace {

TXshCellColumn *cellMarkColumn(int col) {
  TXsheet *xsh       = currentXsheet();
  TXshColumn *column = xsh && col >= 0 ? xsh->getColumn(col) : nullptr;
  return column ? column->getCellColumn() : nullptr;
}

}  // namespace

namespace XsheetGUI {

SetCellMarkUndo::SetCellMarkUndo(int row, int col, int idAfter)
    : m_row(row), m_col(col), m_idBefore(-1), m_idAfter(idAfter) {
  if (TXshCellColumn *column = cellMarkColumn(col)) m_idBefore = column->getCellMark(row);
  if (m_idBefore == m_idAfter) m_idAfter = -1;
}

void SetCellMarkUndo::setId(int id) const {
  TXshCellColumn *column = cellMarkColumn(m_col);
  if (!column) return;
  column->setCellMark(m_row, id);
  notifyXsheet();
}

QString SetCellMarkUndo::getHistoryString() {
  QString name = QObject::tr("None", "Cell Mark");
  KravoScene *scene = currentScene();
  if (m_idAfter >= 0 && scene) {
    const QList<TSceneProperties::CellMark> marks = scene->getProperties()->getCellMarks();
    if (m_idAfter < marks.size()) name = marks[m_idAfter].name;
  }
  return QObject::tr("Set Cell Mark at Column %1  Frame %2 to %3")
      .arg(m_col + 1)
      .arg(m_row + 1)
      .arg(name);
}

}  // namespace XsheetGUI
