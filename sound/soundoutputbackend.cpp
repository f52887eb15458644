// The audio output that plays sound tracks (TSoundOutputDevice) through Qt
// Multimedia. It comes with the sound module, so the sound server's libraries
// are mapped only once a sound is played.
#include "tsoundoutputdevice.h"

#include "tsop.h"
#include "tsounddeviceexception.h"

#include <QAudioDeviceInfo>
#include <QAudioFormat>
#include <QAudioOutput>
#include <QByteArray>
#include <QElapsedTimer>
#include <QIODevice>
#include <QMutex>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <vector>

namespace {

// The device's own buffer asked for. It is what absorbs the moments a busy
// machine does not run the output's thread; it is also the delay of a Stop
// and of a scrub's step.
constexpr double kBufferSeconds = 0.2;
// Sound queued ahead of a caller that gives it part by part.
constexpr double kLeadSeconds = 0.1;
// What a restart lets play out of the sound given before it and not in the
// device yet: a scrub's steps are each heard, cut only when they come faster
// than they play. A new stream takes nothing in until its buffer is full, so
// this covers a buffer.
constexpr double kRestartKeepSeconds = 0.25;
// How long a stream with nothing left to play stays open for a late part.
constexpr int kIdleCloseMs = 1500;

// The queue of one stream. The output's thread reads it into the device; the
// player's thread fills it. While it is empty the stream goes on with
// silence, so a part that comes late is queued on the same stream, not on a
// new one.
class StreamSource final : public QIODevice {
  mutable QMutex m_mutex;
  QByteArray m_queue;  // pending bytes from m_head on
  qint64 m_head = 0;
  QByteArray m_loopData;
  bool m_loop      = false;
  qint64 m_read    = 0;  // bytes handed to the output, silence included
  qint64 m_start   = 0;  // where the playback's sound starts in the stream
  qint64 m_end     = 0;  // where its last queued sound ends
  int m_frameBytes = 1;
  char m_silence   = 0;

public:
  StreamSource(int frameBytes, char silence) : m_frameBytes(frameBytes), m_silence(silence) {}

  bool isSequential() const override { return true; }
  qint64 bytesAvailable() const override { return (1 << 20) + QIODevice::bytesAvailable(); }

  // With `restart` what is queued and not read yet gives way to the part,
  // but for its first keepBytes. While looping, loopBytes follow the part
  // over and over, read right after its end.
  void append(const QByteArray &bytes, bool restart, qint64 keepBytes, bool loop,
              const QByteArray &loopBytes) {
    QMutexLocker lock(&m_mutex);
    if (restart) {
      const qint64 keep = std::min(keepBytes - keepBytes % m_frameBytes, m_queue.size() - m_head);
      m_queue           = keep > 0 ? m_queue.mid(int(m_head), int(keep)) : QByteArray();
      m_head            = 0;
      m_start           = m_read + m_queue.size();
    }
    m_queue.append(bytes);
    m_end      = m_read + (m_queue.size() - m_head);
    m_loopData = loop ? loopBytes : QByteArray();
    m_loop     = loop && !m_loopData.isEmpty();
  }
  void clear() {
    QMutexLocker lock(&m_mutex);
    m_queue.clear();
    m_head = 0;
    m_loop = false;
    m_loopData.clear();
    m_end = m_read;
  }
  void setLooping(bool loop) {
    QMutexLocker lock(&m_mutex);
    m_loop = loop && !m_loopData.isEmpty();
  }
  qint64 pending() const {
    QMutexLocker lock(&m_mutex);
    return m_queue.size() - m_head;
  }
  void drop(qint64 bytes) {
    QMutexLocker lock(&m_mutex);
    bytes = std::min(bytes - bytes % m_frameBytes, qint64(m_queue.size()) - m_head);
    if (bytes <= 0) return;
    m_head += bytes;
    m_end -= bytes;
  }
  // Where the playback's sound starts and ends in the stream; whether more
  // is to come by itself.
  void bounds(qint64 &start, qint64 &end, bool &looping) const {
    QMutexLocker lock(&m_mutex);
    start   = m_start;
    end     = m_end;
    looping = m_loop;
  }
  qint64 readBytes() const {
    QMutexLocker lock(&m_mutex);
    return m_read;
  }

  // Fills `out` with the next maxSize bytes of the stream, silence past the
  // queue's end. Not through read(): its buffer would take sound out of the
  // queue's reach ahead of time.
  qint64 take(char *out, qint64 maxSize) {
    QMutexLocker lock(&m_mutex);
    maxSize -= maxSize % m_frameBytes;
    qint64 n = 0;
    // A read that reaches the end of a loop's pass goes on with the next
    // one: the wrap falls on the sample, with nothing between.
    while (n < maxSize) {
      if (m_head >= m_queue.size()) {
        m_queue.clear();
        m_head = 0;
        if (!m_loop) break;
        m_queue = m_loopData;
        m_end   = m_read + n + m_queue.size();
      }
      const qint64 k = std::min<qint64>(maxSize - n, m_queue.size() - m_head);
      std::memcpy(out + n, m_queue.constData() + m_head, size_t(k));
      m_head += k;
      n += k;
    }
    if (n < maxSize) std::memset(out + n, m_silence, size_t(maxSize - n));
    m_read += maxSize;
    return maxSize;
  }

protected:
  qint64 readData(char *out, qint64 maxSize) override { return take(out, maxSize); }
  qint64 writeData(const char *, qint64) override { return -1; }
};

QAudioFormat toAudioFormat(const TSoundTrackFormat &format) {
  QAudioFormat result;
  result.setCodec("audio/pcm");
  result.setByteOrder(QAudioFormat::LittleEndian);
  result.setSampleRate(int(format.m_sampleRate));
  result.setChannelCount(format.m_channelCount);
  result.setSampleSize(format.m_bitPerSample);
  result.setSampleType(format.m_floatSample    ? QAudioFormat::Float
                       : format.m_signedSample ? QAudioFormat::SignedInt
                                               : QAudioFormat::UnSignedInt);
  return result;
}

// False when the tracks can't be converted to what the device asks for.
bool fromAudioFormat(const QAudioFormat &format, TSoundTrackFormat &result) {
  if (format.codec() != "audio/pcm" || format.byteOrder() != QAudioFormat::LittleEndian ||
      format.sampleRate() <= 0)
    return false;
  const QAudioFormat::SampleType type = format.sampleType();
  result =
      TSoundTrackFormat(TUINT32(format.sampleRate()), format.sampleSize(), format.channelCount(),
                        type != QAudioFormat::UnSignedInt, type == QAudioFormat::Float);
  return (type == QAudioFormat::SignedInt || type == QAudioFormat::UnSignedInt ||
          type == QAudioFormat::Float) &&
         result.isValid();
}

// One stream on the output, run on a thread of its own so that a busy GUI
// thread does not starve it. The engine writes into the device what it has
// room for, every few milliseconds: the output's own reading from a source
// takes large blocks at a time, and a part given in between could give way
// to a restart before it was ever read.
class StreamEngine final : public QObject {
public:
  QAudioOutput *m_output = nullptr;
  QIODevice *m_sink      = nullptr;  // the output's, written to
  StreamSource *m_source = nullptr;
  QByteArray m_carry;  // read from the source, not taken by the device yet
  static constexpr qint64 kStepUSecs = 25000;
  qint64 m_stepBytes  = -1;  // the device's last step of what it played
  QElapsedTimer m_stepClock;
  qint64 m_lastPlayed = 0;   // what was said last: the position never goes back
  QAudioFormat m_format;
  QTimer *m_timer = nullptr;
  QElapsedTimer m_idle;
  std::atomic<qint64> m_played{0};    // stream bytes the device has played
  std::atomic<qint64> m_buffered{0};  // bytes the device holds, not played yet
  std::atomic<quint64> m_endedGeneration{0};
  std::atomic<bool> m_failed{false};
  std::atomic<double> m_bufferSeconds{kBufferSeconds};  // what the device gave
  std::function<void(quint64)> m_ended;  // posted to the player's thread
  quint64 m_generation     = 0;         // set by the player under its calls
  quint64 m_reported       = 0;

  // Opens the stream; false when the device refuses it.
  bool open(const QAudioDeviceInfo &device, const QAudioFormat &format) {
    close();
    m_format = format;
    m_failed = false;
    const char silence =
        format.sampleType() == QAudioFormat::UnSignedInt && format.sampleSize() == 8 ? char(0x80)
                                                                                      : 0;
    m_output = new QAudioOutput(device, format, this);
    m_output->setBufferSize(format.bytesForDuration(qint64(kBufferSeconds * 1e6)));
    m_source = new StreamSource(format.bytesPerFrame(), silence);
    m_source->setParent(m_output);
    m_source->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    QObject::connect(m_output, &QAudioOutput::stateChanged, this, [this](QAudio::State state) {
      if (state == QAudio::StoppedState && m_output && m_output->error() != QAudio::NoError)
        fail();
    });
    m_sink = m_output->start();
    m_carry.clear();
    if (!m_sink || m_output->error() != QAudio::NoError ||
        m_output->state() == QAudio::StoppedState) {
      close();
      return false;
    }
    if (!m_timer) {
      m_timer = new QTimer(this);
      m_timer->setTimerType(Qt::PreciseTimer);
      QObject::connect(m_timer, &QTimer::timeout, this, [this] { tick(); });
    }
    m_timer->start(5);
    m_bufferSeconds = format.durationForBytes(m_output->bufferSize()) / 1e6;
    m_played     = 0;
    m_buffered   = 0;
    m_stepBytes  = -1;
    m_lastPlayed = 0;
    m_stepClock.invalidate();
    m_idle.invalidate();
    return true;
  }

  // The output may be emitting the signal that got us here: it goes later,
  // unless `now`.
  void close(bool now = false) {
    if (m_timer) m_timer->stop();
    if (!m_output) return;
    QAudioOutput *output = m_output;
    m_output             = nullptr;
    m_sink               = nullptr;
    m_source             = nullptr;
    output->disconnect(this);
    output->stop();
    if (now)
      delete output;
    else
      output->deleteLater();
  }

  void fail() {
    m_failed = true;
    close();
    report();
  }

  void report() {
    if (m_reported == m_generation) return;
    m_reported = m_generation;
    if (m_ended) m_ended(m_generation);
  }

  // The stream bytes the device has played: what the output handed to the
  // sound server less what the server holds still. The server tells what it
  // holds in steps of its requests (some 20 ms); between two, the time since
  // the last step is added, never past one step or what was handed over.
  qint64 playedBytes() {
    if (!m_output) return 0;
    const qint64 handed = m_format.bytesForDuration(m_output->processedUSecs());
    const qint64 held   = std::max(0, m_output->bufferSize() - m_output->bytesFree());
    const qint64 played = std::max<qint64>(0, handed - held);
    if (played != m_stepBytes || !m_stepClock.isValid()) {
      m_stepBytes = played;
      m_stepClock.start();
    }
    const qint64 since = std::min<qint64>(m_format.bytesForDuration(m_stepClock.nsecsElapsed() / 1000),
                                          m_format.bytesForDuration(kStepUSecs));
    const qint64 result = std::max(m_lastPlayed, std::min(handed, played + since));
    m_lastPlayed        = result;
    return result - result % std::max(1, m_format.bytesPerFrame());
  }

  // Keeps the device's buffer full, with silence while nothing is queued: a
  // server that ran dry would wait for a whole buffer before it plays again.
  void feed() {
    if (!m_output || !m_sink || !m_source) return;
    const int frameBytes = std::max(1, m_format.bytesPerFrame());
    // A few rounds at most: the device may take less than it said it would.
    for (int round = 0; round < 4; ++round) {
      if (!m_carry.isEmpty()) {
        const qint64 written = m_sink->write(m_carry);
        if (written <= 0) return;
        m_carry.remove(0, int(written));
        if (!m_carry.isEmpty()) return;
      }
      qint64 want = m_output->bytesFree();
      want -= want % frameBytes;
      if (want <= 0) return;
      m_carry.resize(int(want));
      m_source->take(m_carry.data(), want);
    }
  }

  void tick() {
    if (!m_output || !m_source) return;
    feed();
    m_buffered = std::max(0, m_output->bufferSize() - m_output->bytesFree());
    m_played   = playedBytes();
    qint64 start, end;
    bool looping;
    m_source->bounds(start, end, looping);
    if (looping || m_played < end || m_source->pending() > 0) {
      m_idle.invalidate();
      return;
    }
    report();
    if (!m_idle.isValid()) m_idle.start();
    else if (m_idle.elapsed() > kIdleCloseMs)
      close();
  }
};

class AudioPlayer final : public TSoundOutputPlayer {
  QThread m_thread;
  StreamEngine *m_engine = nullptr;
  QObject m_context;  // lives on the player's thread: `ended` is called there
  std::function<void()> m_ended;
  quint64 m_generation = 0;
  bool m_playing       = false;
  double m_volume      = 1.0;
  int m_bytesPerSecond = 0;

  template <typename F>
  void onEngine(F f) {
    QMetaObject::invokeMethod(m_engine, f, Qt::BlockingQueuedConnection);
  }

  void ensureEngine() {
    if (m_engine) return;
    m_thread.setObjectName("sound output");
    m_thread.start();
    m_engine = new StreamEngine;
    m_engine->moveToThread(&m_thread);
    // The engine is gone before the context is, and what was posted to the
    // context dies with it.
    QObject *context  = &m_context;
    m_engine->m_ended = [this, context](quint64 generation) {
      QMetaObject::invokeMethod(
          context, [this, generation] { onEnded(generation); }, Qt::QueuedConnection);
    };
  }

  void onEnded(quint64 generation) {
    if (generation != m_generation || !m_playing) return;
    m_playing = false;
    if (m_ended) m_ended();
  }

public:
  ~AudioPlayer() override {
    if (m_engine) onEngine([this] { m_engine->close(true); });
    m_thread.quit();
    m_thread.wait();
    delete m_engine;  // its thread is over: nothing runs it any more
  }

  void queue(const TSoundTrackP &track, bool restart, const TSoundTrackP &loopPart, double volume,
             std::function<void()> ended) override {
    const QAudioDeviceInfo device = QAudioDeviceInfo::defaultOutputDevice();
    if (device.isNull()) {
      stop();
      throw TSoundDeviceException(TSoundDeviceException::NoDevice,
                                  "No audio output device is available");
    }
    TSoundTrackP part   = track;
    TSoundTrackP pass   = loopPart;
    QAudioFormat format = toAudioFormat(part->getFormat());
    if (!device.isFormatSupported(format)) {
      format = device.nearestFormat(format);
      TSoundTrackFormat deviceFormat;
      if (!fromAudioFormat(format, deviceFormat))
        throw TSoundDeviceException(TSoundDeviceException::UnsupportedFormat,
                                    "The audio device does not accept the sound's format");
      part = TSop::convert(part, deviceFormat);
      if (pass) pass = TSop::convert(pass, deviceFormat);
    }
    if (part->getRawSize() > TINT64(INT_MAX / 2) || (pass && pass->getRawSize() > TINT64(INT_MAX / 2)))
      throw TSoundDeviceException(TSoundDeviceException::UnablePrepare,
                                  "The sound is too long to play at once");
    ensureEngine();
    const QByteArray bytes(reinterpret_cast<const char *>(part->getRawData()),
                           int(part->getRawSize()));
    const QByteArray loopBytes =
        pass ? QByteArray(reinterpret_cast<const char *>(pass->getRawData()), int(pass->getRawSize()))
             : QByteArray();
    const bool loop = !loopBytes.isEmpty();
    bool opened      = true;
    const quint64 generation = ++m_generation;
    m_ended          = std::move(ended);
    m_volume         = volume;
    m_bytesPerSecond = format.bytesForDuration(1000000);
    onEngine([&] {
      StreamEngine *e = m_engine;
      e->m_generation = generation;
      const bool reopen = !e->m_output || e->m_failed || !(e->m_format == format);
      if (reopen && !e->open(device, format)) {
        opened = false;
        return;
      }
      e->m_output->setVolume(volume);
      e->m_source->append(bytes, restart || reopen,
                          format.bytesForDuration(qint64(kRestartKeepSeconds * 1e6)), loop,
                          loopBytes);
      e->feed();
      e->m_idle.invalidate();
    });
    if (!opened) {
      m_playing = false;
      throw TSoundDeviceException(TSoundDeviceException::UnableOpenDevice,
                                  "The audio device could not be opened");
    }
    m_playing = true;
  }

  void stop() override {
    ++m_generation;
    m_playing = false;
    if (m_engine) onEngine([this] { m_engine->close(); });
  }
  bool isPlaying() const override { return m_playing; }
  double playedTime() const override {
    if (!m_playing || !m_engine || m_bytesPerSecond <= 0) return 0.0;
    qint64 start = 0, end = 0, played = 0;
    bool looping = false;
    QMetaObject::invokeMethod(
        m_engine,
        [&] {
          if (!m_engine->m_source) return;
          m_engine->m_source->bounds(start, end, looping);
          played = m_engine->playedBytes();
        },
        Qt::BlockingQueuedConnection);
    return std::max<qint64>(0, played - start) / double(m_bytesPerSecond);
  }
  double queuedTime() const override {
    if (!m_engine || m_bytesPerSecond <= 0) return 0.0;
    qint64 pending = 0;
    QMetaObject::invokeMethod(
        m_engine,
        [&] {
          if (!m_engine->m_source || !m_engine->m_output) return;
          pending = m_engine->m_source->pending() +
                    std::max(0, m_engine->m_output->bufferSize() - m_engine->m_output->bytesFree());
        },
        Qt::BlockingQueuedConnection);
    return pending / double(m_bytesPerSecond);
  }
  void dropQueued(double seconds) override {
    if (!m_engine || m_bytesPerSecond <= 0) return;
    const qint64 bytes = qint64(seconds * m_bytesPerSecond);
    onEngine([&] {
      if (m_engine->m_source) m_engine->m_source->drop(bytes);
    });
  }
  double leadTime() const override {
    return kLeadSeconds + (m_engine ? m_engine->m_bufferSeconds.load() : kBufferSeconds);
  }
  void setLooping(bool loop) override {
    if (m_engine) onEngine([&] {
        if (m_engine->m_source) m_engine->m_source->setLooping(loop);
      });
  }
  void setVolume(double volume) override {
    m_volume = volume;
    if (m_engine) onEngine([&] {
        if (m_engine->m_output) m_engine->m_output->setVolume(volume);
      });
  }
};

bool hasOutputDevice() { return !QAudioDeviceInfo::defaultOutputDevice().isNull(); }

std::unique_ptr<TSoundOutputPlayer> makeAudioPlayer() { return std::make_unique<AudioPlayer>(); }

// Installed as the module loads (or as a program that links this folder starts).
const struct AudioOutputInstaller {
  AudioOutputInstaller() {
    TSoundOutput output;
    output.hasDevice  = hasOutputDevice;
    output.makePlayer = makeAudioPlayer;
    TSoundOutputDevice::installOutput(output);
  }
} audioOutputInstaller;

}  // namespace
