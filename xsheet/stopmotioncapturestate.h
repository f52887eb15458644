#pragma once

// What the frame ruler and the playback commands read of a stop-motion
// capture. The capture engine lives in a folder built after this one: it
// hands its state in through a provider; without one no capture runs.

class StopMotionCaptureState {
public:
  virtual ~StopMotionCaptureState() = default;

  // Captured frames go into the xsheet.
  virtual bool getPlaceOnXSheet() const = 0;
  // Above 0 while live view is starting, open or paused.
  virtual int getLiveViewStatus() const = 0;
  // The 1-based xsheet row the next capture goes to.
  virtual int getXSheetFrameNumber() const = 0;

  typedef StopMotionCaptureState *(*Provider)();
  static void setProvider(Provider provider);
  // Null when no engine registered.
  static StopMotionCaptureState *current();
};
