#include "stopmotion.h"

namespace {

StopMotionCaptureState *stopMotionCaptureState() { return StopMotion::instance(); }

// The xsheet folder reads the capture state through this provider.
const bool stopMotionRegistered =
    (StopMotionCaptureState::setProvider(&stopMotionCaptureState), true);

}  // namespace

StopMotion *StopMotion::instance() {
  static StopMotion engine;
  (void)stopMotionRegistered;
  return &engine;
}
