#include "rkscrollwidget.h"

#include <QScrollBar>
#include <QWheelEvent>

RkScrollWidget::RkScrollWidget(Qt::Orientation orientation, QWidget *parent)
    : QScrollArea(parent), m_orientation(orientation) {
  setFrameStyle(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setWidgetResizable(true);
}

void RkScrollWidget::wheelEvent(QWheelEvent *event) {
  QScrollBar *bar = m_orientation == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
  const QPoint delta = event->angleDelta();
  // Either wheel axis moves along the strip.
  const int step = qAbs(delta.y()) >= qAbs(delta.x()) ? delta.y() : delta.x();
  bar->setValue(bar->value() - step / 4);
  event->accept();
}
