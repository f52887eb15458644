#pragma once

// The sound devices a test program runs against, set up in its temporary
// folder before anything uses Qt's audio: Qt talks to one sound server per
// process, from its first use to the end, so a program is either
//  - withServer(): a PulseAudio server of its own whose only output plays in
//    real time to nowhere (no sound card needed), or
//  - withoutDevices(): no sound server and no ALSA device at all.
// Either way the machine's own server and sound cards stay out of it: ALSA
// sees only the devices the test defines (or none). Header only: each test
// includes it once.

#include <QAudioDeviceInfo>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTest>

class SoundDevicesFixture {
public:
  // The server's only sink, Qt's default output device.
  static QString sinkName() { return "nowhere"; }

  ~SoundDevicesFixture() { stopServer(); }

  // Call from initTestCase; alsaDevices is ALSA configuration text. The
  // server logs to pulse/server.log.
  bool withServer(const QString &folder, const QByteArray &alsaDevices = QByteArray()) {
    const QString dir = QDir(folder).filePath("pulse");
    const QString socket = QDir(dir).filePath("native");
    QFile config(QDir(dir).filePath("server.pa"));
    if (!QDir().mkpath(dir) || !writeAlsaConfig(folder, alsaDevices) ||
        !config.open(QIODevice::WriteOnly)) {
      m_error = "cannot write in " + folder;
      return false;
    }
    // The sink plays in real time, a little at a time as a sound card does,
    // into a pipe no one reads: what does not fit is dropped.
    config.write(QString("load-module module-pipe-sink sink_name=%1 file=%2 rate=44100 "
                         "use_system_clock_for_timing=yes\n"
                         "set-default-sink %1\n"
                         "load-module module-native-protocol-unix auth-anonymous=1 socket=%3\n")
                     .arg(sinkName(), QDir(dir).filePath("output"), socket)
                     .toUtf8());
    config.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "PULSE_RUNTIME_PATH",
                             "PULSE_STATE_PATH"})
      env.insert(name, dir);
    env.remove("DISPLAY");
    env.remove("PULSE_SERVER");
    m_server.setProcessEnvironment(env);
    m_server.setStandardOutputFile(QProcess::nullDevice());
    m_server.setStandardErrorFile(QProcess::nullDevice());
    // Left behind by a test that died, it goes by itself once no one talks to it.
    m_server.start("pulseaudio",
                   {"-n", "--daemonize=no", "--use-pid-file=no", "--system=no", "--realtime=no",
                    "--high-priority=no", "--exit-idle-time=10", "--disallow-module-loading",
                    "--log-target=file:" + QDir(dir).filePath("server.log"), "-F",
                    config.fileName()});
    if (!m_server.waitForStarted(20000)) {
      m_error = "pulseaudio cannot be started (scripts/debian-test-packages.txt): " +
                m_server.errorString();
      return false;
    }
    // Ready once it takes connections (its socket is there a moment before).
    QLocalSocket probe;
    if (!QTest::qWaitFor(
            [&] {
              probe.connectToServer(socket);
              const bool up = probe.waitForConnected(1000);
              probe.abort();
              return up || m_server.state() != QProcess::Running;
            },
            20000) ||
        m_server.state() != QProcess::Running) {
      m_error = "the sound server did not start: " + serverLog(dir);
      return false;
    }
    qputenv("PULSE_SERVER", ("unix:" + socket).toUtf8());
    qputenv("PULSE_COOKIE", QDir(dir).filePath("cookie").toUtf8());
    // GStreamer's code generator maps the code it makes through a file in
    // the runtime folder (else the home folder): this one, the owner's only.
    const QString runtime = QDir(folder).filePath("runtime");
    if (!QDir().mkpath(runtime) ||
        !QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ExeOwner)) {
      m_error = "cannot write in " + folder;
      return false;
    }
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    // Qt connects now, and stays connected: the server never sits idle.
    if (QAudioDeviceInfo::defaultOutputDevice().deviceName() != sinkName()) {
      m_error = "Qt does not play to the sound server's sink: " + serverLog(dir);
      return false;
    }
    return true;
  }

  // Call from initTestCase.
  bool withoutDevices(const QString &folder) {
    qputenv("PULSE_SERVER", ("unix:" + QDir(folder).filePath("no-server")).toUtf8());
    return writeAlsaConfig(folder, QByteArray());
  }

  QString error() const { return m_error; }

  void stopServer() {
    if (m_server.state() == QProcess::NotRunning) return;
    m_server.terminate();
    if (!m_server.waitForFinished(10000)) m_server.kill();
    m_server.waitForFinished(10000);
  }

  // What reaches the sink from now on, as the sink plays it: mono 16-bit
  // samples at 44.1 kHz, read from its monitor. Call after withServer.
  class Recorder {
  public:
    Recorder() {
      QObject::connect(&m_process, &QProcess::readyReadStandardOutput,
                       [this] { m_data.append(m_process.readAllStandardOutput()); });
      m_process.start("parec", {"--device=" + sinkName() + ".monitor", "--raw",
                                "--format=s16le", "--rate=44100", "--channels=1",
                                "--latency-msec=20"});
    }
    ~Recorder() {
      m_process.kill();
      m_process.waitForFinished(10000);
    }
    // Once the monitor's stream runs (it plays silence while nothing plays).
    bool waitForStart() {
      return m_process.waitForStarted(20000) &&
             QTest::qWaitFor([this] { return sampleCount() > 4410; }, 20000);
    }
    qint64 sampleCount() const { return m_data.size() / 2; }
    qint16 sample(qint64 i) const {
      return qint16(quint16(quint8(m_data[int(2 * i)])) |
                    quint16(quint16(quint8(m_data[int(2 * i + 1)])) << 8));
    }
    QString error() const { return m_process.errorString() + m_process.readAllStandardError(); }

  private:
    mutable QProcess m_process;
    QByteArray m_data;
  };

  // Counts the streams opened on the server from now on.
  class StreamWatch {
  public:
    StreamWatch() {
      QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] {
        m_text.append(m_process.readAllStandardOutput());
      });
      m_process.start("pactl", {"subscribe"});
    }
    ~StreamWatch() {
      m_process.kill();
      m_process.waitForFinished(10000);
    }
    // It listens once it sees a client of the server come and go (it does
    // not report itself).
    bool waitForStart() {
      const auto seen = [this] {
        if (m_text.contains("on client")) return true;
        QProcess client;
        client.start("pactl", {"stat"});
        client.waitForFinished(10000);
        m_process.waitForReadyRead(500);
        return m_text.contains("on client");
      };
      return m_process.waitForStarted(20000) && QTest::qWaitFor(seen, 20000);
    }
    int openedStreams() const { return m_text.count("Event 'new' on sink-input"); }
    int closedStreams() const { return m_text.count("Event 'remove' on sink-input"); }

  private:
    mutable QProcess m_process;
    QByteArray m_text;
  };

private:
  // The only ALSA configuration the program reads (ALSA reads it once, at
  // its first use).
  bool writeAlsaConfig(const QString &folder, const QByteArray &devices) {
    const QString path = QDir(folder).filePath("alsa.conf");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(devices) != devices.size())
      return false;
    qputenv("ALSA_CONFIG_PATH", path.toUtf8());
    return true;
  }

  static QString serverLog(const QString &dir) {
    QFile log(QDir(dir).filePath("server.log"));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
  }

  QProcess m_server;
  QString m_error;
};
