#pragma once

// Cursor ids of the tools and editors, and the one place that turns an id
// into the widget's cursor.

class QWidget;

namespace ToolCursor {
enum {
  CURSOR_ARROW = 0,
  PanCursor,
  SplineEditorCursorAdd,
  // The viewer's navigation drags.
  RotateCursor,
  ScaleHCursor,
  ScaleVCursor,
  ScrubCursor,
  ZoomCursor,
  // No tool can be used here (none current, or the current one is disabled).
  ForbiddenCursor,
  // Moving a frame freely, only sideways, only up and down; scaling it from
  // the corners (bottom-left to top-right, and the other diagonal); nothing
  // can move.
  MoveCursor,
  MoveEWCursor,
  MoveNSCursor,
  ScaleCursor,
  ScaleInvCursor,
  DisableCursor,
};
}  // namespace ToolCursor

// Sets the widget's cursor for the id; an unknown id gives the arrow.
void setToolCursor(QWidget *widget, int cursor);
