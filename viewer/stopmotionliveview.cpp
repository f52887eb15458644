#include "stopmotionliveview.h"

namespace {

StopMotionLiveView *&installedLiveView() {
  static StopMotionLiveView *engine = nullptr;
  return engine;
}

}  // namespace

StopMotionLiveView *StopMotionLiveView::instance() {
  if (StopMotionLiveView *engine = installedLiveView()) return engine;
  static StopMotionLiveView closed;
  return &closed;
}

void StopMotionLiveView::install(StopMotionLiveView *engine) { installedLiveView() = engine; }
