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
#include <QIODevice>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <vector>

namespace {

// Feeds the audio output from its own copy of the samples, wrapping around
// while looping. The data holds whole sample frames, so a wrap never splits one.
class SampleSource final : public QIODevice {
  QByteArray m_data;
  qint64 m_pos = 0;
  std::atomic<bool> m_loop;

public:
  SampleSource(const QByteArray &data, bool loop) : m_data(data), m_loop(loop) {}

  void setLooping(bool loop) { m_loop = loop; }
  bool isSequential() const override { return true; }
  qint64 bytesAvailable() const override {
    return (m_loop ? m_data.size() : m_data.size() - m_pos) + QIODevice::bytesAvailable();
  }

protected:
  qint64 readData(char *out, qint64 maxSize) override {
    qint64 done = 0;
    while (done < maxSize) {
      if (m_pos >= m_data.size()) {
        if (!m_loop || m_data.isEmpty()) break;
        m_pos = 0;
      }
      const qint64 n = std::min<qint64>(maxSize - done, m_data.size() - m_pos);
      std::memcpy(out + done, m_data.constData() + m_pos, size_t(n));
      m_pos += n;
      done += n;
    }
    return done;
  }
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

class AudioPlayer final : public TSoundOutputPlayer {
  QAudioOutput *m_output = nullptr;
  SampleSource *m_source = nullptr;
  std::function<void()> m_ended;

  // Ends the current playback without telling anyone. The output may be
  // emitting the signal that got us here, so it is deleted later.
  void release() {
    if (!m_output) return;
    QAudioOutput *output = m_output;
    m_output             = nullptr;
    m_source             = nullptr;
    output->disconnect();
    output->stop();
    output->deleteLater();
  }

  void onStateChanged(QAudio::State state) {
    if (!m_output) return;
    // The source only runs dry at the end of a pass that does not loop.
    const bool ended  = state == QAudio::IdleState;
    const bool failed = state == QAudio::StoppedState && m_output->error() != QAudio::NoError;
    if (!ended && !failed) return;
    release();
    if (m_ended) m_ended();
  }

public:
  ~AudioPlayer() override { release(); }

  void play(const TSoundTrackP &track, bool loop, double volume,
            std::function<void()> ended) override {
    release();
    const QAudioDeviceInfo device = QAudioDeviceInfo::defaultOutputDevice();
    if (device.isNull())
      throw TSoundDeviceException(TSoundDeviceException::NoDevice,
                                  "No audio output device is available");
    TSoundTrackP part   = track;
    QAudioFormat format = toAudioFormat(part->getFormat());
    if (!device.isFormatSupported(format)) {
      format = device.nearestFormat(format);
      TSoundTrackFormat deviceFormat;
      if (!fromAudioFormat(format, deviceFormat))
        throw TSoundDeviceException(TSoundDeviceException::UnsupportedFormat,
                                    "The audio device does not accept the sound's format");
      part = TSop::convert(part, deviceFormat);
    }
    if (part->getRawSize() > TINT64(INT_MAX))
      throw TSoundDeviceException(TSoundDeviceException::UnablePrepare,
                                  "The sound is too long to play at once");

    m_ended  = std::move(ended);
    m_output = new QAudioOutput(device, format);
    m_source = new SampleSource(
        QByteArray(reinterpret_cast<const char *>(part->getRawData()), int(part->getRawSize())),
        loop);
    m_source->setParent(m_output);
    m_source->open(QIODevice::ReadOnly);
    m_output->setVolume(volume);
    QObject::connect(m_output, &QAudioOutput::stateChanged, m_output,
                     [this](QAudio::State state) { onStateChanged(state); });
    m_output->start(m_source);
    if (m_output->error() != QAudio::NoError || m_output->state() == QAudio::StoppedState) {
      release();
      throw TSoundDeviceException(TSoundDeviceException::UnableOpenDevice,
                                  "The audio device could not be opened");
    }
  }

  void stop() override { release(); }
  bool isPlaying() const override { return m_output != nullptr; }
  double playedTime() const override { return m_output ? m_output->processedUSecs() / 1e6 : 0.0; }
  void setLooping(bool loop) override {
    if (m_source) m_source->setLooping(loop);
  }
  void setVolume(double volume) override {
    if (m_output) m_output->setVolume(volume);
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
