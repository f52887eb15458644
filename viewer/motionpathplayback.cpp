#include "motionpathplayback.h"

#include <QCoreApplication>
#include <QEvent>

#include <cmath>

MotionPathPlaybackExecutor::MotionPathPlaybackExecutor() : QThread(nullptr) {}

MotionPathPlaybackExecutor::~MotionPathPlaybackExecutor() {
  // Qt aborts the program when a running thread object is destroyed.
  m_abort = true;
  wait();
}

void MotionPathPlaybackExecutor::resetFps(int fps) { m_fps = fps < 1 ? 1 : fps; }

void MotionPathPlaybackExecutor::setClock(TStopWatch::Clock clock, Sleep sleep) {
  m_clock = std::move(clock);
  m_sleep = std::move(sleep);
}

void MotionPathPlaybackExecutor::releaseFrom(QObject *receiver) {
  disconnect(this, nullptr, receiver, nullptr);
  m_abort = true;
  // A frame signal posted before the disconnection holds the thread until
  // the event is handled or destroyed: destroying it lets the thread go.
  if (receiver) QCoreApplication::removePostedEvents(receiver, QEvent::MetaCall);
  wait();
}

void MotionPathPlaybackExecutor::run() {
  TStopWatch watch;
  if (m_clock) watch.setClock(m_clock);
  watch.start(true);
  auto now   = [&watch] { return watch.getTotalTime(); };
  auto sleep = [this] {
    if (m_sleep)
      m_sleep();
    else
      QThread::msleep(1);
  };
  auto frameTime = [this] { return 1000.0 / std::abs(m_fps < 1 ? 1 : int(m_fps)); };

  struct Sample {
    qint64 frames = 0, instant = 0, loadingTime = 0;
  } samples[4];
  double targetFrameTime  = frameTime();
  qint64 nextSample       = 250;
  int sampleIndex         = 0;
  qint64 playedFrames     = 0;
  qint64 loadingTotal     = 0;
  double lastLoadingTime  = 0.0;
  double targetInstant    = 0.0;
  int reportedRate        = m_fps;

  while (!m_abort) {
    const qint64 emission = now();
    // Blocks until the GUI thread has handled the frame.
    if (playedFrames > 0) emit nextFrame(reportedRate);
    ++playedFrames;
    const qint64 loaded = now();
    loadingTotal += loaded - emission;

    if (loaded > nextSample) {
      Sample &old              = samples[sampleIndex];
      const qint64 framesDelta = playedFrames - old.frames;
      const qint64 loadDelta   = loadingTotal - old.loadingTime;
      const qint64 timeDelta   = loaded - old.instant;
      old                      = Sample{playedFrames, loaded, loadingTotal};
      sampleIndex              = (sampleIndex + 1) % 4;
      nextSample               = loaded + 250;
      targetFrameTime          = frameTime();
      const double loadingTime = framesDelta > 0 ? double(loadDelta) / double(framesDelta) : 0.0;
      if (framesDelta > 0 && timeDelta > 0)
        reportedRate = int(double(framesDelta) * 1000.0 / double(timeDelta) + 0.5);
      if (emission > qint64(targetInstant) + 20) {
        // Lagging: start the schedule again from now instead of catching up.
        lastLoadingTime = loadingTime;
        targetInstant   = double(loaded) - loadingTime;
      } else {
        targetInstant += lastLoadingTime - loadingTime;
        lastLoadingTime = loadingTime;
      }
    }
    targetInstant += targetFrameTime;
    const qint64 until = targetInstant < 0 ? 0 : qint64(targetInstant);
    while (now() < until && !m_abort) sleep();
  }
  m_abort = false;
  emit playbackAborted();
}
