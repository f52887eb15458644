// The panels round the scene viewer: the overlay pass of the viewer's own
// drawing (camera, mask, guides, field guide, safe areas, ruler guides) into
// a 1920x1080 viewer, and the vector inspector's table of a large drawing.
// Run on a display (Xvfb with Mesa's software rasteriser):
// DISPLAY=:1 LIBGL_ALWAYS_SOFTWARE=1.

#include "benchscene.h"

// ---- the overlay pass (owner p3) ----

// ---- the vector inspector (owner p7) ----

int main(int argc, char **argv) {
  // The viewer paints with OpenGL on the display, not offscreen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "xcb");
  return runBenchScene(argc, argv);
}
