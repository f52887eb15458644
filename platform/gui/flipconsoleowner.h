#pragma once

// What a playback console asks of the widget it plays for: draw one frame.

#include <QtGlobal>

class QElapsedTimer;
namespace ImagePainter {
class VisualSettings;
}

class FlipConsoleOwner {
public:
  virtual ~FlipConsoleOwner() = default;

  // Show frame (counted from 1) with the console's display settings. The
  // timer and the instant are those of the playback tick; owners that do
  // not pace themselves ignore them.
  virtual void onDrawFrame(int frame, const ImagePainter::VisualSettings &settings,
                           QElapsedTimer *timer = nullptr, qint64 targetInstant = 0) = 0;
  virtual void swapBuffers() {}
  virtual void changeSwapBehavior(bool enable) { Q_UNUSED(enable); }
};
