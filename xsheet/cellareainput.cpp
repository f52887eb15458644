#include "cellarea.h"

#include "xsheetviewer.h"

#include <QContextMenuEvent>
#include <QMenu>

namespace {

// True while Ctrl is held over the viewer; the smart-tab painting reads it.
bool cellAreaCtrlPressed = false;

}  // namespace

namespace XsheetGUI {

bool hasNonEmptyCell(TSelection *) { return false; }

void CellArea::initInput() {
  setAcceptDrops(true);
  setMouseTracking(true);
}

void CellArea::updateCursor() { setCursor(Qt::ArrowCursor); }

void CellArea::onControlPressed(bool pressed) {
  cellAreaCtrlPressed = pressed;
  update();
}

bool CellArea::isControlPressed() { return cellAreaCtrlPressed; }

bool CellArea::isKeyFrameArea(int, int, QPoint, bool) { return false; }
bool CellArea::isOverLoopFrameMarker(int, int, QPoint, QPoint) { return false; }
void CellArea::updateKeyHighlight(int, int) {}

void CellArea::showRenameField(int, int, bool) {}
void CellArea::hideRenameField() {}

bool CellArea::event(QEvent *event) { return QWidget::event(event); }
void CellArea::mousePressEvent(QMouseEvent *event) { QWidget::mousePressEvent(event); }
void CellArea::mouseReleaseEvent(QMouseEvent *event) { QWidget::mouseReleaseEvent(event); }
void CellArea::mouseDoubleClickEvent(QMouseEvent *event) { QWidget::mouseDoubleClickEvent(event); }
void CellArea::mouseMoveEvent(QMouseEvent *event) { QWidget::mouseMoveEvent(event); }
void CellArea::dragEnterEvent(QDragEnterEvent *e) { QWidget::dragEnterEvent(e); }
void CellArea::dragMoveEvent(QDragMoveEvent *e) { QWidget::dragMoveEvent(e); }
void CellArea::dragLeaveEvent(QDragLeaveEvent *e) { QWidget::dragLeaveEvent(e); }
void CellArea::dropEvent(QDropEvent *e) { QWidget::dropEvent(e); }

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
void CellArea::onDelayToolTip() {}

}  // namespace XsheetGUI
