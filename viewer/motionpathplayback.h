#pragma once

// The timing thread of the motion-path playback: at every frame period it
// signals the GUI thread, which advances the path; it keeps no path itself.

#include "tstopwatch.h"

#include <QThread>

#include <atomic>
#include <functional>

class MotionPathPlaybackExecutor final : public QThread {
  Q_OBJECT

public:
  // Sleeps one millisecond of the clock.
  typedef std::function<void()> Sleep;

  MotionPathPlaybackExecutor();
  // Stops a running thread and waits for it. A receiver of nextFrame through
  // a blocking connection on the destroying thread must disconnect first
  // (see releaseFrom), or the two threads would wait on each other.
  ~MotionPathPlaybackExecutor() override;

  // Rates below 1 play at 1 frame a second.
  void resetFps(int fps);
  int getFps() const { return m_fps; }
  void abort() { m_abort = true; }
  bool isAbortRequested() const { return m_abort; }
  // Drops a stop request that no running thread will see.
  void clearAbort() { m_abort = false; }

  // The clock (milliseconds) and the one-millisecond sleep of the timing
  // loop; tests hand theirs so that nothing waits in real time. Empty ones
  // bring back the monotonic clock and a real sleep. Set while idle.
  void setClock(TStopWatch::Clock clock, Sleep sleep);

  // Ends a running thread for good on behalf of receiver, which lives on the
  // calling thread: disconnects receiver, drops the frame signals already
  // waiting for it (which frees a thread blocked on one) and waits.
  void releaseFrom(QObject *receiver);

signals:
  // fps: the rate measured, for display.
  void nextFrame(int fps);
  void playbackAborted();

protected:
  void run() override;

private:
  std::atomic<int> m_fps{25};
  std::atomic<bool> m_abort{false};
  TStopWatch::Clock m_clock;
  Sleep m_sleep;
};
