#include "tstopwatch.h"

#include <QElapsedTimer>

#include <utility>

namespace {

qint64 stopWatchMonotonicMs() {
  static QElapsedTimer timer = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return timer.elapsed();
}

}  // namespace

TStopWatch::TStopWatch(std::string name) : m_name(std::move(name)) {}

qint64 TStopWatch::now() const { return m_clock ? m_clock() : stopWatchMonotonicMs(); }

void TStopWatch::start(bool resetFirst) {
  if (resetFirst) m_total = 0;
  if (m_running && !resetFirst) return;
  m_start   = now();
  m_running = true;
}

void TStopWatch::stop() {
  if (!m_running) return;
  m_total += now() - m_start;
  m_running = false;
}

void TStopWatch::reset() {
  m_total = 0;
  if (m_running) m_start = now();
}

qint64 TStopWatch::getTotalTime() const {
  return m_running ? m_total + (now() - m_start) : m_total;
}

void TStopWatch::setClock(Clock clock) {
  // The run under way keeps its length so far across the change of clock.
  if (m_running) {
    m_total += now() - m_start;
    m_clock = std::move(clock);
    m_start = now();
  } else
    m_clock = std::move(clock);
}
