#pragma once

// Plays sound tracks on the system's default audio output. Without an output
// device play() throws TSoundDeviceException(NoDevice) at once, so callers
// can catch it and carry on silently. Use from the GUI thread: the end of
// playback is noticed through its event loop.

#include "tcommon.h"
#include "tsoundtrack.h"

#include <memory>

class TSoundOutputDeviceListener {
public:
  virtual ~TSoundOutputDeviceListener() = default;
  // Playback ended: the range was played through, or stop() was called.
  virtual void onPlayStopped() = 0;
};

class TSoundOutputDevice {
public:
  TSoundOutputDevice();
  ~TSoundOutputDevice();

  // Whether the system has an audio output device.
  static bool installed();

  // Plays samples s0..s1 of the track (both included, clamped), over and over
  // when looping. A running playback is replaced. Throws
  // TSoundDeviceException when there is no device or it refuses the sound.
  void play(const TSoundTrackP &track, TINT32 s0, TINT32 s1, bool loop = false);
  void stop();
  bool isPlaying() const;

  bool isLooping() const;
  // Takes effect at the end of the current pass.
  void setLooping(bool loop);

  // 0 (silent) to 1 (full); kept for later playbacks too.
  double getVolume() const;
  void setVolume(double volume);

  // Listeners are not owned.
  void attach(TSoundOutputDeviceListener *listener);
  void detach(TSoundOutputDeviceListener *listener);

private:
  class Imp;
  std::unique_ptr<Imp> m_imp;

  TSoundOutputDevice(const TSoundOutputDevice &)            = delete;
  TSoundOutputDevice &operator=(const TSoundOutputDevice &) = delete;
};
