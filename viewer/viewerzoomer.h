#pragma once

// The scene viewer's keyboard zoomer: the zoom, fit, flip and reset
// shortcuts of the catalogue run the viewer's own operations.

#include "shortcutzoomer.h"

class SceneViewer;

class ViewerZoomer final : public ImageUtils::ShortcutZoomer {
public:
  explicit ViewerZoomer(SceneViewer *viewer);

  // Resetting resets the whole view; otherwise one rung of the zoom ladder.
  bool zoom(bool zoomIn, bool resetView) override;
  bool fit() override;
  bool setActualPixelSize() override;
  bool resetZoom() override;
  bool resetRotation() override;
  bool resetPosition() override;
  bool setFlipX() override;
  bool setFlipY() override;
  // Toggles the full-screen host of the viewer; false when its parent is no host.
  bool toggleFullScreen(bool quit = false) override;

private:
  // The viewer the zoomer was made for (the base holds it as its widget).
  SceneViewer *viewer() const;
};
