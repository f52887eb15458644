#pragma once

#include <QtGlobal>

#include <functional>
#include <string>

// A named stopwatch adding up the time it ran between start and stop, in
// milliseconds. It reads a monotonic clock; tests hand it their own clock.
class TStopWatch {
public:
  typedef std::function<qint64()> Clock;  // milliseconds, never going back

  explicit TStopWatch(std::string name = std::string());

  const std::string &getName() const { return m_name; }
  void setName(const std::string &name) { m_name = name; }

  // Starts running; with resetFirst the time counted so far is dropped.
  // Starting a running watch only resets it when asked.
  void start(bool resetFirst = false);
  // Adds the time since start to the total; a stopped watch stays as it is.
  void stop();
  // Back to zero; a running watch goes on running from now.
  void reset();
  bool isRunning() const { return m_running; }
  // Total milliseconds, including the current run when running.
  qint64 getTotalTime() const;

  // An empty clock brings back the monotonic one.
  void setClock(Clock clock);

private:
  qint64 now() const;

  std::string m_name;
  Clock m_clock;
  qint64 m_total = 0;
  qint64 m_start = 0;
  bool m_running = false;
};
