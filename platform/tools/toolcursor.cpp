#include "toolcursor.h"

#include <QCursor>
#include <QWidget>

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
  default:
    break;
  }
  widget->setCursor(QCursor(shape));
}
