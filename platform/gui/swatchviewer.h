#pragma once

// The swatch that previews an fx's output. What the document operations use
// of it: the global switch that keeps every swatch from rendering while the
// scene is being replaced.
class SwatchViewer {
public:
  // While suspended no swatch starts a render; with blocking, a caller that
  // suspends waits for the renders under way to stop.
  static void suspendRendering(bool suspend, bool blocking = true);
  static bool isRenderingSuspended();
};
