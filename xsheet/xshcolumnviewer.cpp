#include "xshcolumnviewer.h"

#include "orientation.h"
#include "tstageobject.h"
#include "tstageobjectid.h"
#include "txsheet.h"
#include "xsheetviewer.h"

#include <QPaintEvent>
#include <QPainter>

namespace {

bool columnAreaCtrlPressed = false;

}  // namespace

namespace XsheetGUI {

ColumnArea::ColumnArea(XsheetViewer *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), m_viewer(parent) {
  setObjectName("XsheetColumnArea");
  setFocusPolicy(Qt::NoFocus);
}

void ColumnArea::onControlPressed(bool pressed) {
  columnAreaCtrlPressed = pressed;
  update();
}

bool ColumnArea::isControlPressed() { return columnAreaCtrlPressed; }

void ColumnArea::toggleFolderStatus(TXshColumn *) {}

void ColumnArea::paintEvent(QPaintEvent *event) {
  QPainter p(this);
  p.setClipRect(event->rect());
  p.fillRect(event->rect(), m_viewer->getBGColor());
  TXsheet *xsh = m_viewer->getXsheet();
  if (!xsh) return;
  const Orientation *o = m_viewer->orientation();
  CellRange visible    = m_viewer->xyRectToRange(event->rect());
  int c0 = std::max(0, visible.from().layer());
  int c1 = std::min(xsh->getColumnCount() - 1, visible.to().layer());
  p.setPen(m_viewer->getVerticalLineHeadColor().isValid() ? m_viewer->getVerticalLineHeadColor()
                                                          : QColor(Qt::black));
  for (int col = c0; col <= c1; ++col) {
    QRect header = o->rect(PredefinedRect::LAYER_HEADER)
                       .translated(m_viewer->positionToXY(CellPosition(0, col)));
    p.drawRect(header.adjusted(0, 0, -1, -1));
    if (xsh->isColumnEmpty(col)) continue;
    QRect nameRect = o->rect(PredefinedRect::LAYER_NAME)
                         .translated(header.topLeft())
                         .adjusted(2, 0, -2, 0);
    TStageObject *object = xsh->getStageObject(TStageObjectId::ColumnId(col));
    p.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromStdString(object->getName()));
  }
}

}  // namespace XsheetGUI
