#include "ffmpegprocess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

struct FfmpegSettings {
  QMutex mutex;
  QString folder;
  int timeoutSeconds = 600;
  bool multiThread   = false;
};

// Movies are read on worker threads too.
FfmpegSettings &ffmpegSettings() {
  static FfmpegSettings s;
  return s;
}

QString trFfmpeg(const char *text) { return QCoreApplication::translate("FfmpegProcess", text); }

// Enough for ffmpeg's last few error lines.
const int MaxErrorOutput = 4096;

// How soon a cancel() from another thread is noticed.
const int CancelSliceMs = 100;

}  // namespace

void FfmpegProcess::setFolder(const QString &folder) {
  QMutexLocker guard(&ffmpegSettings().mutex);
  ffmpegSettings().folder = folder.trimmed();
}

QString FfmpegProcess::folder() {
  QMutexLocker guard(&ffmpegSettings().mutex);
  return ffmpegSettings().folder;
}

void FfmpegProcess::setTimeout(int seconds) {
  QMutexLocker guard(&ffmpegSettings().mutex);
  ffmpegSettings().timeoutSeconds = std::max(seconds, 1);
}

int FfmpegProcess::timeout() {
  QMutexLocker guard(&ffmpegSettings().mutex);
  return ffmpegSettings().timeoutSeconds;
}

void FfmpegProcess::setMultiThread(bool on) {
  QMutexLocker guard(&ffmpegSettings().mutex);
  ffmpegSettings().multiThread = on;
}

bool FfmpegProcess::multiThread() {
  QMutexLocker guard(&ffmpegSettings().mutex);
  return ffmpegSettings().multiThread;
}

QString FfmpegProcess::findProgram(const QString &name, QString *error) {
  const QString dir = folder();
  if (!dir.isEmpty()) {
    // The user chose this folder: a program elsewhere on the PATH would hide
    // a wrong setting.
    const QFileInfo info(QDir(dir).filePath(name));
    if (info.isFile() && info.isExecutable()) return info.absoluteFilePath();
    if (error)
      *error = trFfmpeg("\"%1\" is not in the folder \"%2\": check \"Executable Directory:\" in "
                        "the Preferences.")
                   .arg(name, QDir::toNativeSeparators(dir));
    return QString();
  }
  const QString found = QStandardPaths::findExecutable(name);
  if (found.isEmpty() && error)
    *error = trFfmpeg("\"%1\" was not found: install ffmpeg or set the folder that holds it in "
                      "the Preferences, \"Executable Directory:\".")
                 .arg(name);
  return found;
}

QString FfmpegProcess::fileArgument(const QString &path) {
  return QStringLiteral("file:") + QFileInfo(path).absoluteFilePath();
}

FfmpegProcess::FfmpegProcess(const QString &program) : m_program(program) {}

FfmpegProcess::~FfmpegProcess() { kill(); }

bool FfmpegProcess::start(const QStringList &arguments) {
  kill();
  m_process.reset();
  m_timedOut = false;
  m_error.clear();
  m_errorOutput.clear();
  if (m_cancelled) {
    m_error = trFfmpeg("\"%1\" was stopped.").arg(m_program);
    return false;
  }
  const QString path = findProgram(m_program, &m_error);
  if (path.isEmpty()) return false;

  m_process = std::make_unique<QProcess>();
  m_process->setProcessChannelMode(QProcess::SeparateChannels);
  m_process->setReadChannel(QProcess::StandardOutput);
  // The input is a pipe of our own rather than QProcess's, which copies every
  // write into a buffer of its own first: a movie's frames are large.
  int pipeEnds[2] = {-1, -1};
  if (::pipe2(pipeEnds, O_CLOEXEC) == 0 &&
      ::access(QByteArray("/proc/self/fd/" + QByteArray::number(pipeEnds[0])).constData(),
               R_OK) != 0) {
    // No /proc to hand the read end over by: QProcess's own pipe it is.
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
  }
  if (pipeEnds[1] >= 0) {
    // Larger parts per write, when the system allows it.
    ::fcntl(pipeEnds[1], F_SETPIPE_SZ, 1 << 20);
    ::fcntl(pipeEnds[1], F_SETFL, O_NONBLOCK);
    m_process->setStandardInputFile(QStringLiteral("/proc/self/fd/%1").arg(pipeEnds[0]));
    m_input = pipeEnds[1];
    // A program gone before it read everything gives EPIPE, not the signal
    // (QProcess's own writes set the same).
    struct sigaction current = {};
    if (::sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
      ::signal(SIGPIPE, SIG_IGN);
  }
  m_limitMs = qint64(timeout()) * 1000;
  m_clock.start();
  m_process->start(path, arguments, QIODevice::ReadWrite);
  if (pipeEnds[0] >= 0) ::close(pipeEnds[0]);
  const qint64 wait = std::min<qint64>(std::max<qint64>(remainingMs(), 1), INT_MAX);
  if (!m_process->waitForStarted(int(wait))) {
    m_error = trFfmpeg("Cannot start \"%1\": %2").arg(path, m_process->errorString());
    kill();
    return false;
  }
  return true;
}

qint64 FfmpegProcess::remainingMs() const {
  return std::max<qint64>(m_limitMs - m_clock.elapsed(), 0);
}

int FfmpegProcess::sliceMs() const {
  return int(std::min<qint64>(remainingMs(), CancelSliceMs));
}

bool FfmpegProcess::checkTime() {
  if (m_cancelled) {
    kill();
    m_error = trFfmpeg("\"%1\" was stopped.").arg(m_program);
    return false;
  }
  if (m_clock.elapsed() < m_limitMs) return true;
  m_timedOut = true;
  kill();
  m_error = trFfmpeg("\"%1\" ran longer than %2 seconds and was stopped (\"Import/Export Timeout "
                     "(seconds):\" in the Preferences).")
                .arg(m_program)
                .arg(m_limitMs / 1000);
  return false;
}

bool FfmpegProcess::read(char *data, qint64 size) {
  // A stream read on demand waits between reads for nothing of its own: the
  // clock counts from each read, as from each write.
  m_clock.restart();
  if (!m_process) {
    if (m_error.isEmpty()) m_error = trFfmpeg("\"%1\" is not running.").arg(m_program);
    return false;
  }
  qint64 done = 0;
  while (done < size) {
    const qint64 n = m_process->read(data + done, size - done);
    if (n < 0) {
      failWithExit();
      return false;
    }
    done += n;
    if (done == size) break;
    collectErrors();
    if (m_process->state() == QProcess::NotRunning) {
      failWithExit();
      if (m_process->exitStatus() == QProcess::NormalExit && m_process->exitCode() == 0)
        m_error = trFfmpeg("\"%1\" gave less than was expected.").arg(m_program);
      return false;
    }
    if (!checkTime()) return false;
    QElapsedTimer waited;
    waited.start();
    const int wait = sliceMs();
    // False when the program ended or closed its output: the loop looks again,
    // giving the program a moment to exit instead of spinning.
    if (!m_process->waitForReadyRead(wait) && m_process->state() != QProcess::NotRunning &&
        m_process->bytesAvailable() == 0 && waited.elapsed() < wait)
      m_process->waitForFinished(std::min(wait, 20));
  }
  return true;
}

bool FfmpegProcess::write(const char *data, qint64 size) {
  // Time spent between writes (rendering the next frame) is not the
  // program's: the clock counts from here and from each part it takes.
  m_clock.restart();
  if (m_process && !checkTime()) return false;
  if (!m_process || m_process->state() != QProcess::Running) {
    if (m_process) failWithExit();
    if (m_error.isEmpty()) m_error = trFfmpeg("\"%1\" is not running.").arg(m_program);
    return false;
  }
  if (m_input >= 0) {
    qint64 done = 0;
    while (done < size) {
      const ssize_t n = ::write(m_input, data + done, size_t(std::min<qint64>(size - done, 1 << 30)));
      if (n > 0) {
        done += n;
        m_clock.restart();
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno != EAGAIN) {
        // The program closed its input: it ended or is ending.
        m_process->waitForFinished(sliceMs());
        failWithExit();
        return false;
      }
      if (!checkTime()) return false;
      pollfd ready = {m_input, POLLOUT, 0};
      if (::poll(&ready, 1, sliceMs()) == 0) {
        // Still full: see that the program runs, and keep its messages.
        if (m_process->waitForFinished(0) || m_process->state() == QProcess::NotRunning) {
          failWithExit();
          return false;
        }
        collectErrors();
      }
    }
    return true;
  }
  if (m_process->write(data, size) != size) {
    failWithExit();
    return false;
  }
  // Waiting for the pipe to take it all keeps our buffer to one write.
  qint64 left = m_process->bytesToWrite();
  while (left > 0) {
    if (!checkTime()) return false;
    if (!m_process->waitForBytesWritten(sliceMs()) &&
        m_process->state() == QProcess::NotRunning) {
      failWithExit();
      return false;
    }
    collectErrors();
    const qint64 now = m_process->bytesToWrite();
    if (now < left) m_clock.restart();
    left = now;
  }
  return true;
}

void FfmpegProcess::closeInput() {
  if (m_input >= 0) ::close(m_input);
  m_input = -1;
}

void FfmpegProcess::closeWriteChannel() {
  closeInput();
  if (!m_process) return;
  m_process->closeWriteChannel();
  m_clock.restart();
}

bool FfmpegProcess::finish(QByteArray *rest) {
  if (!m_process) {
    if (m_error.isEmpty()) m_error = trFfmpeg("\"%1\" is not running.").arg(m_program);
    return false;
  }
  QByteArray output;
  while (m_process->state() != QProcess::NotRunning) {
    if (!checkTime()) return false;
    // Reading while waiting keeps a talkative program from filling its pipe.
    m_process->waitForFinished(sliceMs());
    if (rest) output += m_process->readAllStandardOutput();
    collectErrors();
  }
  if (rest) *rest = output + m_process->readAllStandardOutput();
  collectErrors();
  if (m_process->exitStatus() != QProcess::NormalExit || m_process->exitCode() != 0) {
    failWithExit();
    return false;
  }
  return true;
}

void FfmpegProcess::kill() {
  closeInput();
  if (!m_process || m_process->state() == QProcess::NotRunning) return;
  m_process->kill();
  m_process->waitForFinished(5000);
}

void FfmpegProcess::collectErrors() {
  if (!m_process) return;
  m_errorOutput += m_process->readAllStandardError();
  if (m_errorOutput.size() > MaxErrorOutput)
    m_errorOutput = m_errorOutput.right(MaxErrorOutput);
}

QString FfmpegProcess::errorTail() const {
  QStringList lines = QString::fromUtf8(m_errorOutput).split('\n', Qt::SkipEmptyParts);
  for (QString &line : lines) line = line.trimmed();
  lines.removeAll(QString());
  while (lines.size() > 3) lines.removeFirst();
  return lines.join(QStringLiteral(" "));
}

void FfmpegProcess::failWithExit() {
  collectErrors();
  const QString tail = errorTail();
  if (m_process && m_process->state() == QProcess::NotRunning &&
      m_process->exitStatus() == QProcess::CrashExit)
    m_error = trFfmpeg("\"%1\" stopped unexpectedly.").arg(m_program);
  else if (m_process && m_process->state() == QProcess::NotRunning)
    m_error = trFfmpeg("\"%1\" failed (exit status %2).").arg(m_program).arg(m_process->exitCode());
  else
    m_error = trFfmpeg("\"%1\" failed.").arg(m_program);
  if (!tail.isEmpty()) m_error += QLatin1Char(' ') + tail;
}
