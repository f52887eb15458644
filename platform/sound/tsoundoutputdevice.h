#pragma once

// Plays sound tracks on the system's default audio output. Without an output
// device play() throws TSoundDeviceException(NoDevice) at once, so callers
// can catch it and carry on silently. Use from the GUI thread: the end of
// playback is noticed through its event loop.
//
// The audio output itself (with the system's sound server and its libraries)
// is a backend that the sound module installs (installOutput). The program
// loads that module the first time a sound is to be played (setOutputLoader),
// so a session without sound never maps those libraries. Without a backend
// there is no device.

#include "tcommon.h"
#include "tsoundtrack.h"

#include <QString>

#include <functional>
#include <memory>

class TSoundOutputDeviceListener {
public:
  virtual ~TSoundOutputDeviceListener() = default;
  // Playback ended: the range was played through, or stop() was called.
  virtual void onPlayStopped() = 0;
};

// The stream of one playback on the audio output. It stays open while parts
// keep coming, so parts given one after the other play back to back.
class TSoundOutputPlayer {
public:
  virtual ~TSoundOutputPlayer() = default;
  // Queues the part to play right after what was queued before. With
  // `restart` what is queued and not yet played gives way to the part. With
  // a loopPart, that one plays over and over right after the part, until
  // looping is turned off. Calls `ended` on the calling thread once all that
  // was queued has been played, or the stream failed. Throws
  // TSoundDeviceException when there is no device or it refuses the sound.
  virtual void queue(const TSoundTrackP &part, bool restart, const TSoundTrackP &loopPart,
                     double volume, std::function<void()> ended) = 0;
  // Ends the playback at once, without calling `ended`.
  virtual void stop() = 0;
  virtual bool isPlaying() const = 0;
  // Seconds the device has played since the playback (or its last restart)
  // started, as the device itself counts them.
  virtual double playedTime() const = 0;
  // Seconds given and not played yet, queued or held by the device.
  virtual double queuedTime() const = 0;
  // Drops seconds from the front of what is queued (not of what the device
  // holds already).
  virtual void dropQueued(double seconds) = 0;
  // Seconds of sound kept ahead of what the device plays (its buffer
  // included), so that parts that come a little late still play back to back.
  virtual double leadTime() const = 0;
  virtual void setLooping(bool loop) = 0;
  virtual void setVolume(double volume) = 0;
};

// The system's audio output, as the sound module provides it.
struct TSoundOutput {
  bool (*hasDevice)() = nullptr;
  std::unique_ptr<TSoundOutputPlayer> (*makePlayer)() = nullptr;
};

class TSoundOutputDevice {
public:
  TSoundOutputDevice();
  ~TSoundOutputDevice();

  // Whether the system has an audio output device. Loads the output's module
  // when it is not there yet.
  static bool installed();
  // What a Play says when there is no device.
  static QString unavailableMessage();

  // The audio output; installed once, by the module that holds it.
  static void installOutput(const TSoundOutput &output);
  // Whether an output is installed, without loading anything.
  static bool hasOutput();
  // Called (once per call of installed() or play() while no output is
  // installed) to load the module that installs it; returns false when it
  // could not. Set by the program at start.
  static void setOutputLoader(bool (*load)());

  // Plays samples s0..s1 of the track (both included, clamped), then, when
  // looping, loopFrom..s1 over and over (s0..s1 when loopFrom is negative);
  // a pass that runs past the track is padded with silence, so every pass
  // lasts what it covers. Samples that follow the last ones given (of the
  // same track) are queued behind them on the open stream, with some of the
  // track beyond them so that the stream does not run dry while the next
  // ones come; any others restart it at s0. Throws TSoundDeviceException
  // when there is no device or it refuses the sound.
  void play(const TSoundTrackP &track, TINT32 s0, TINT32 s1, bool loop = false,
            TINT32 loopFrom = -1);
  void stop();
  bool isPlaying() const;
  // Seconds of the running playback the device has played so far, from its
  // first sample (passes over a loop add up), measured on the device; 0 when
  // none runs.
  double playedTime() const;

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

  void playLoop(const TSoundOutput &out, const TSoundTrackP &track, TINT32 s0, TINT32 s1,
                TINT32 loopFrom);

  TSoundOutputDevice(const TSoundOutputDevice &)            = delete;
  TSoundOutputDevice &operator=(const TSoundOutputDevice &) = delete;
};
