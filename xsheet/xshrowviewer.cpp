#include "xshrowviewer.h"

#include "orientation.h"
#include "xsheetviewer.h"

#include <QPaintEvent>
#include <QPainter>

namespace XsheetGUI {

RowArea::RowArea(XsheetViewer *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), m_viewer(parent) {
  setObjectName("XsheetRowArea");
  setFocusPolicy(Qt::NoFocus);
}

void RowArea::paintEvent(QPaintEvent *event) {
  QPainter p(this);
  QRect toBeUpdated = event->rect();
  p.setClipRect(toBeUpdated);
  p.fillRect(toBeUpdated, m_viewer->getBGColor());
  const Orientation *o = m_viewer->orientation();
  NumberRange frameSide = o->frameSide(toBeUpdated);
  int step              = std::max(1, m_viewer->rowToFrameAxis(1));
  int r0 = std::max(0, frameSide.from() / step), r1 = frameSide.to() / step;
  QRect header = o->rect(PredefinedRect::FRAME_HEADER);
  QColor text  = m_viewer->getVerticalLineHeadColor().isValid()
                     ? m_viewer->getVerticalLineHeadColor()
                     : QColor(Qt::black);
  p.setPen(text);
  for (int row = r0; row <= r1; ++row) {
    int f      = m_viewer->rowToFrameAxis(row);
    QRect cell = o->frameLayerRect(NumberRange(f, m_viewer->rowToFrameAxis(row + 1) - 1),
                                   o->layerSide(header));
    p.drawText(cell.adjusted(2, 0, -2, 0), Qt::AlignRight | Qt::AlignVCenter,
               QString::number(row + 1));
  }
}

}  // namespace XsheetGUI
