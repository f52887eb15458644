#include "stopmotionliveview.h"

namespace {

StopMotionLiveView *&installedLiveView() {
  static StopMotionLiveView *engine = nullptr;
  return engine;
}

StopMotionLiveView::Provider liveViewProvider = nullptr;

}  // namespace

StopMotionLiveView *StopMotionLiveView::instance() {
  if (StopMotionLiveView *engine = installedLiveView()) return engine;
  if (liveViewProvider) return liveViewProvider();
  static StopMotionLiveView closed;
  return &closed;
}

void StopMotionLiveView::install(StopMotionLiveView *engine) { installedLiveView() = engine; }

void StopMotionLiveView::setProvider(Provider provider) { liveViewProvider = provider; }
