#pragma once

// The stop-motion capture engine: where the next captured frame goes and
// whether live view runs. One per program, built on first use.

#include "stopmotioncapturestate.h"

class StopMotion final : public StopMotionCaptureState {
public:
  enum LiveViewStatus {
    LiveViewClosed   = 0,
    LiveViewStarting = 1,
    LiveViewOpen     = 2,
    LiveViewPaused   = 3
  };

  static StopMotion *instance();

  bool getPlaceOnXSheet() const override { return m_placeOnXSheet; }
  int getLiveViewStatus() const override { return m_liveViewStatus; }
  int getXSheetFrameNumber() const override { return m_xSheetFrameNumber; }

  bool m_placeOnXSheet     = true;
  int m_liveViewStatus     = LiveViewClosed;
  int m_xSheetFrameNumber  = 1;

private:
  StopMotion() = default;
};
