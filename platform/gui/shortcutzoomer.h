#pragma once

class QWidget;

namespace ImageUtils {

// The zoom, fit, flip and reset actions of an image view, bound to the
// viewer's shortcuts. A view overrides the actions it has; the others report
// false, meaning "not handled".
class ShortcutZoomer {
public:
  explicit ShortcutZoomer(QWidget *zoomingWidget);
  virtual ~ShortcutZoomer();

  QWidget *getWidget() const { return m_widget; }

  virtual bool zoom(bool zoomin, bool resetView) = 0;
  virtual bool fit() { return false; }
  virtual bool setActualPixelSize() { return false; }
  virtual bool setFlipX() { return false; }
  virtual bool setFlipY() { return false; }
  virtual bool resetZoom() { return false; }
  virtual bool resetRotation() { return false; }
  virtual bool resetPosition() { return false; }
  virtual bool toggleFullScreen(bool quit = false) { return false; }

private:
  QWidget *m_widget;
};

}  // namespace ImageUtils
