#pragma once

// One run of Debian's ffmpeg or ffprobe program: found by absolute path in the
// folder the user set ("Executable Directory:") or else on the PATH, started
// with an argument list (never a shell), ended when it outlasts the
// import/export timeout. Its output is read and its input written while it
// runs; what it prints on its error channel becomes the error message.
//
// The timeout ends a program that hangs, not one that works long: it counts
// from the start, and again from each read, each write and from
// closeWriteChannel(), so an encoder fed frame after frame (or a decoder read
// frame after frame) runs as long as the frames keep coming.

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

class QProcess;

class FfmpegProcess {
public:
  // The folder holding ffmpeg and ffprobe; empty: look them up on the PATH.
  // The preferences hand it down; any thread may read it.
  static void setFolder(const QString &folder);
  static QString folder();
  // Seconds a run may go without progress before it is stopped (at least 1);
  // see above for what counts as progress.
  static void setTimeout(int seconds);
  static int timeout();
  // Whether encoders may use every core this process may use or one.
  // The preferences hand it down too.
  static void setMultiThread(bool on);
  static bool multiThread();

  // The program's absolute path; empty, with a message naming the setting,
  // when it is not there.
  static QString findProgram(const QString &name, QString *error = nullptr);
  // A local file as ffmpeg must be told it: "file:" and the absolute path, so
  // that no name ("-y", "http:x.mp4", "concat:a|b") reads as an option or
  // another protocol.
  static QString fileArgument(const QString &path);

  // "ffmpeg" or "ffprobe".
  explicit FfmpegProcess(const QString &program);
  // Kills a program still running.
  ~FfmpegProcess();

  // Starts the program; the timeout counts from here. False, with the reason
  // in errorString(), when it is missing or cannot start.
  bool start(const QStringList &arguments);
  // Reads exactly size bytes of the program's output. False when the output
  // ends first, the program fails or the time is up (it is killed then).
  bool read(char *data, qint64 size);
  // Writes all the bytes to the program's input; false as read(). The
  // timeout counts from the call and from every part the program takes.
  bool write(const char *data, qint64 size);
  // Ends the input; the timeout counts again from here, for the program to
  // finish what it was given.
  void closeWriteChannel();
  // Waits for the end, reading what is left of the output into *rest when
  // given. True when the program exited with status 0.
  bool finish(QByteArray *rest = nullptr);
  // Stops the program at once.
  void kill();
  // Safe from any thread: the thread running this program stops it within a
  // tenth of a second, and every later call fails.
  void cancel() { m_cancelled = true; }
  bool cancelled() const { return m_cancelled; }

  bool timedOut() const { return m_timedOut; }
  // Why the last call failed, with the program's last error lines.
  QString errorString() const { return m_error; }

private:
  qint64 remainingMs() const;
  // The longest single wait: short enough to notice cancel() soon.
  int sliceMs() const;
  // Kills the program after the timeout or a cancel(); true while it may go on.
  bool checkTime();
  void failWithExit();
  // Keeps the end of what the program printed on its error channel.
  void collectErrors();
  QString errorTail() const;

  QString m_program;
  std::unique_ptr<QProcess> m_process;
  QElapsedTimer m_clock;
  qint64 m_limitMs = 0;
  bool m_timedOut  = false;
  std::atomic<bool> m_cancelled{false};
  QString m_error;
  QByteArray m_errorOutput;
  // The write end of the program's input, a pipe of our own: write() hands
  // the caller's bytes to it without a copy in between. -1: closed.
  int m_input = -1;
  void closeInput();
};
