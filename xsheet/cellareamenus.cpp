// The context menus of the cell area and the small edits they make.

#include "cellarea.h"

#include <QContextMenuEvent>
#include <QMenu>

namespace XsheetGUI {

void CellArea::contextMenuEvent(QContextMenuEvent *event) { event->ignore(); }
void CellArea::createCellMenu(QMenu &, bool, TXshCell, int, int, bool) {}
void CellArea::createKeyMenu(QMenu &) {}
void CellArea::createKeyLineMenu(QMenu &, int, int) {}
void CellArea::createNoteMenu(QMenu &) {}

void CellArea::openNote() {}
void CellArea::deleteNote() {}
void CellArea::onStepChanged(QAction *) {}
void CellArea::onReplaceByCastedLevel(QAction *) {}
void CellArea::onSetCellMark() {}

}  // namespace XsheetGUI
