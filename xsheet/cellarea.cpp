#include "cellarea.h"

#include "xsheetdragtool.h"
#include "xsheetviewer.h"

#include <QPaintEvent>
#include <QPainter>

namespace XsheetGUI {

CellArea::CellArea(XsheetViewer *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), m_viewer(parent) {
  initInput();
  setFocusPolicy(Qt::NoFocus);
  setObjectName("XsheetCellArea");
}

CellArea::~CellArea() {}

DragTool *CellArea::getDragTool() const { return m_viewer->getDragTool(); }

void CellArea::setDragTool(DragTool *dragTool) { m_viewer->setDragTool(dragTool); }

void CellArea::paintEvent(QPaintEvent *event) {
  QRect toBeUpdated = event->rect();
  QPainter p(this);
  p.setClipRect(toBeUpdated);
  p.fillRect(toBeUpdated, m_viewer->getLightBGColor());
  drawCells(p, toBeUpdated);
  drawNotes(p, toBeUpdated);
  if (DragTool *tool = getDragTool()) tool->drawCellsArea(p);
}

void CellArea::drawCells(QPainter &p, const QRect toBeUpdated) {
  drawNonEmptyBackground(p);
  drawSelectionBackground(p);
  drawExtenderHandles(p);
  (void)toBeUpdated;
}

void CellArea::drawNonEmptyBackground(QPainter &) const {}
void CellArea::drawSelectionBackground(QPainter &) const {}
void CellArea::drawFoldedColumns(QPainter &, int, const NumberRange &) {}
void CellArea::drawFrameSeparator(QPainter &, int, int, bool, bool) {}
void CellArea::drawCurrentTimeIndicator(QPainter &, const QPoint &, bool) {}
void CellArea::drawExtenderHandles(QPainter &) {
  m_levelExtenderRect      = QRect();
  m_upperLevelExtenderRect = QRect();
}
void CellArea::drawNotes(QPainter &, const QRect) {}

void CellArea::drawLevelCell(QPainter &, int, int, bool, bool) {}
void CellArea::drawPaletteCell(QPainter &, int, int, bool) {}
void CellArea::drawDragHandle(QPainter &, bool, bool, const QPoint &, const QColor &) const {}
void CellArea::drawEndOfDragHandle(QPainter &, bool, const QPoint &, const QColor &) const {}
void CellArea::drawLockedDottedLine(QPainter &, bool, bool, bool, const QPoint &,
                                    const QColor &) const {}
void CellArea::drawFrameMarker(QPainter &, const QPoint &, QColor, bool, bool, bool) {}
void CellArea::drawEndOfLevelMarker(QPainter &, QRect, bool, bool, bool) {}
void CellArea::drawCellMarker(QPainter &, int, QRect, bool, bool) {}

void CellArea::drawSoundCell(QPainter &, int, int, bool) {}
void CellArea::drawSoundTextColumn(QPainter &, int, int, int) {}
void CellArea::drawFolderColumn(QPainter &, int, int, int) {}

void CellArea::drawKeyframe(QPainter &, const QRect) {}
void CellArea::drawKeyframeLine(QPainter &, int, const NumberRange &) const {}
bool CellArea::getEaseHandles(int r0, int r1, double, double, int &rh0, int &rh1) {
  rh0 = r0;
  rh1 = r1;
  return false;
}
void CellArea::drawLoopFrameMarker(QPainter &, int, int) {}

}  // namespace XsheetGUI
