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
  // Playback with the sound gadget on starts: play the audio of frames
  // first..last at fps, looping when asked. Owners with no sound, or no
  // audio device, stay silent.
  virtual void onPlaySound(int first, int last, int fps, bool loop) {
    Q_UNUSED(first);
    Q_UNUSED(last);
    Q_UNUSED(fps);
    Q_UNUSED(loop);
  }
  // Playback stopped, or the sound gadget went off: stop the audio.
  virtual void onStopSound() {}
  // While the sound plays the whole range by itself, the milliseconds of it
  // the device has played since the playback started: the console shows the
  // frame the sound has reached. False when the sound does not lead.
  virtual bool soundClock(qint64 &msecs) {
    Q_UNUSED(msecs);
    return false;
  }
  virtual void changeSwapBehavior(bool enable) { Q_UNUSED(enable); }
};
