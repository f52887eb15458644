#include "swatchviewer.h"

namespace {
bool &swatchRenderingSuspended() {
  static bool suspended = false;
  return suspended;
}
}  // namespace

// No swatch renders on a worker yet, so there is nothing to wait for.
void SwatchViewer::suspendRendering(bool suspend, bool blocking) {
  static_cast<void>(blocking);
  swatchRenderingSuspended() = suspend;
}

bool SwatchViewer::isRenderingSuspended() { return swatchRenderingSuspended(); }
