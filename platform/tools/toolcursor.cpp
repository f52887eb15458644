#include "toolcursor.h"

#include <QCursor>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QWidget>

namespace {

// Navigation cursors Qt has no shape for, drawn once: black lines over a
// white halo so they show on any background.
QCursor drawnToolCursor(int id) {
  QPixmap pixmap(24, 24);
  pixmap.fill(Qt::transparent);
  {
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    if (id == ToolCursor::ZoomCursor) {
      // A magnifying glass, its hot spot at the lens centre.
      path.addEllipse(QPointF(9, 9), 6, 6);
      path.moveTo(13.5, 13.5);
      path.lineTo(21, 21);
    } else {
      // A round arrow.
      path.arcMoveTo(QRectF(4, 4, 16, 16), 30);
      path.arcTo(QRectF(4, 4, 16, 16), 30, 300);
      path.moveTo(18.9, 8);
      path.lineTo(19.2, 2.5);
      path.moveTo(18.9, 8);
      path.lineTo(13.5, 7);
    }
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(path);
    p.setPen(QPen(Qt::black, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(path);
  }
  return id == ToolCursor::ZoomCursor ? QCursor(pixmap, 9, 9) : QCursor(pixmap, 12, 12);
}

}  // namespace

void setToolCursor(QWidget *widget, int cursor) {
  if (!widget) return;
  Qt::CursorShape shape = Qt::ArrowCursor;
  switch (cursor) {
  case ToolCursor::PanCursor:
    shape = Qt::OpenHandCursor;
    break;
  case ToolCursor::SplineEditorCursorAdd:
    // The arrow with a plus: what is dragged is copied, not moved.
    shape = Qt::DragCopyCursor;
    break;
  case ToolCursor::ScaleHCursor:
    shape = Qt::SizeHorCursor;
    break;
  case ToolCursor::ScaleVCursor:
    shape = Qt::SizeVerCursor;
    break;
  case ToolCursor::ScrubCursor:
    // Scrubbing drags sideways through the frames.
    shape = Qt::SplitHCursor;
    break;
  case ToolCursor::ForbiddenCursor:
  case ToolCursor::DisableCursor:
    shape = Qt::ForbiddenCursor;
    break;
  case ToolCursor::MoveCursor:
    shape = Qt::SizeAllCursor;
    break;
  case ToolCursor::MoveEWCursor:
    shape = Qt::SizeHorCursor;
    break;
  case ToolCursor::MoveNSCursor:
    shape = Qt::SizeVerCursor;
    break;
  // Qt's diagonals run in screen terms, y down.
  case ToolCursor::ScaleCursor:
    shape = Qt::SizeBDiagCursor;
    break;
  case ToolCursor::ScaleInvCursor:
    shape = Qt::SizeFDiagCursor;
    break;
  case ToolCursor::RotateCursor:
  case ToolCursor::ZoomCursor:
    widget->setCursor(drawnToolCursor(cursor));
    return;
  default:
    break;
  }
  widget->setCursor(QCursor(shape));
}
