#pragma once

class QKeyEvent;
class QWidget;

#include <QStringList>

namespace ImageUtils {

// The zoom, fit, flip and reset actions of an image view, bound to the
// viewer's shortcuts. A view overrides the actions it has; the others report
// false, meaning "not handled".
class ShortcutZoomer {
public:
  explicit ShortcutZoomer(QWidget *zoomingWidget);
  virtual ~ShortcutZoomer();

  QWidget *getWidget() const { return m_widget; }

  // Runs the action whose command has the event's key (with its modifiers)
  // as shortcut; Escape takes the view out of full screen. True when an
  // action handled the key; the event itself is left for the caller.
  bool exec(QKeyEvent *event);

  // The commands, in the order exec tries them: zoom in, zoom out, view
  // reset, fit, actual pixel size, flip x, flip y, zoom reset, rotation
  // reset, position reset, full screen (the catalogue's T_ zoom commands).
  static const QStringList &commandIds();
  // The index in commandIds() of the command whose shortcut the event's key
  // is (keypad keys as their plain twins), or -1.
  static int commandOf(const QKeyEvent *event);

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
