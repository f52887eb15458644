#pragma once

#include "ttool.h"

class QKeyEvent;

// The scene viewer as far as the application object knows it: the viewer
// panel's viewer (a folder above) derives from it. It becomes the active
// viewer when shown or entered, and ends a key-held navigation on request.
class ActiveViewer : public TTool::Viewer {
public:
  explicit ActiveViewer(QWidget *parent = nullptr);
  ~ActiveViewer() override;

  // Ends a key-held temporary pan, rotate or zoom. Here it only releases the
  // current tool's temporary state; the scene viewer also clears its own
  // navigation modes.
  virtual void resetNavigation();
  // A press is being dragged in the viewer.
  virtual bool isDragging() const { return false; }
};

// Shift+Down moves the current frame to the first row after the run of equal
// cells at the current cell of the current column (from an empty cell, to
// the next drawing), Shift+Up to the first row of the run before; both stay
// within the column's cells. False for any other key, on a level frame, or
// when the frame did not move.
bool changeFrameSkippingHolds(QKeyEvent *event);
