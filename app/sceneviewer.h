#pragma once

// A stand-in: it sits in app/ only until viewer/ lands, and moves there then.

#include "ttool.h"

class QKeyEvent;

// The scene viewer as far as the application object uses it: it becomes the
// active viewer when shown or entered, and ends a key-held navigation on
// request. The viewer panel's full viewer grows from here.
class SceneViewer : public TTool::Viewer {
  Q_OBJECT

public:
  explicit SceneViewer(QWidget *parent = nullptr);
  ~SceneViewer() override;

  // Ends a key-held temporary pan, rotate or zoom; during a drag the reset
  // waits for the mouse release.
  virtual void resetNavigation();

  bool isDragging() const { return m_dragging; }

protected:
  void showEvent(QShowEvent *event) override;
  void enterEvent(QEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

  bool m_dragging         = false;
  bool m_resetOnRelease   = false;
  bool m_panning          = false;
  bool m_rotating         = false;
};

// Shift+Down moves the current frame to the first row after the run of equal
// cells at the current cell of the current column (from an empty cell, to
// the next drawing), Shift+Up to the first row of the run before; both stay
// within the column's cells. False for any other key, on a level frame, or
// when the frame did not move.
bool changeFrameSkippingHolds(QKeyEvent *event);
