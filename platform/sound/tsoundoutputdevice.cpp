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

}  // namespace

class TSoundOutputDevice::Imp {
public:
  QAudioOutput *m_output = nullptr;
  SampleSource *m_source = nullptr;
  double m_volume        = 1.0;
  bool m_looping         = false;
  std::vector<TSoundOutputDeviceListener *> m_listeners;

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

  void notifyStopped() {
    const std::vector<TSoundOutputDeviceListener *> listeners = m_listeners;
    for (TSoundOutputDeviceListener *listener : listeners)
      if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
        listener->onPlayStopped();
  }

  void onStateChanged(QAudio::State state) {
    if (!m_output) return;
    // The source only runs dry at the end of a pass that does not loop.
    const bool ended  = state == QAudio::IdleState;
    const bool failed = state == QAudio::StoppedState && m_output->error() != QAudio::NoError;
    if (!ended && !failed) return;
    release();
    notifyStopped();
  }
};

TSoundOutputDevice::TSoundOutputDevice() : m_imp(new Imp) {}

TSoundOutputDevice::~TSoundOutputDevice() { m_imp->release(); }

bool TSoundOutputDevice::installed() { return !QAudioDeviceInfo::defaultOutputDevice().isNull(); }

void TSoundOutputDevice::play(const TSoundTrackP &track, TINT32 s0, TINT32 s1, bool loop) {
  m_imp->release();
  const QAudioDeviceInfo device = QAudioDeviceInfo::defaultOutputDevice();
  if (device.isNull())
    throw TSoundDeviceException(TSoundDeviceException::NoDevice,
                                "No audio output device is available");
  if (!track) return;
  TSoundTrackP part = track->extract(s0, s1);
  if (part->getSampleCount() == 0) return;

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

  m_imp->m_looping = loop;
  m_imp->m_output  = new QAudioOutput(device, format);
  m_imp->m_source  = new SampleSource(
       QByteArray(reinterpret_cast<const char *>(part->getRawData()), int(part->getRawSize())),
       loop);
  m_imp->m_source->setParent(m_imp->m_output);
  m_imp->m_source->open(QIODevice::ReadOnly);
  m_imp->m_output->setVolume(m_imp->m_volume);
  Imp *imp = m_imp.get();
  QObject::connect(m_imp->m_output, &QAudioOutput::stateChanged, m_imp->m_output,
                   [imp](QAudio::State state) { imp->onStateChanged(state); });
  m_imp->m_output->start(m_imp->m_source);
  if (m_imp->m_output->error() != QAudio::NoError ||
      m_imp->m_output->state() == QAudio::StoppedState) {
    m_imp->release();
    throw TSoundDeviceException(TSoundDeviceException::UnableOpenDevice,
                                "The audio device could not be opened");
  }
}

void TSoundOutputDevice::stop() {
  if (!m_imp->m_output) return;
  m_imp->release();
  m_imp->notifyStopped();
}

bool TSoundOutputDevice::isPlaying() const { return m_imp->m_output != nullptr; }

bool TSoundOutputDevice::isLooping() const { return m_imp->m_looping; }

void TSoundOutputDevice::setLooping(bool loop) {
  m_imp->m_looping = loop;
  if (m_imp->m_source) m_imp->m_source->setLooping(loop);
}

double TSoundOutputDevice::getVolume() const { return m_imp->m_volume; }

void TSoundOutputDevice::setVolume(double volume) {
  m_imp->m_volume = tcrop(volume, 0.0, 1.0);
  if (m_imp->m_output) m_imp->m_output->setVolume(m_imp->m_volume);
}

void TSoundOutputDevice::attach(TSoundOutputDeviceListener *listener) {
  if (listener && std::find(m_imp->m_listeners.begin(), m_imp->m_listeners.end(), listener) ==
                      m_imp->m_listeners.end())
    m_imp->m_listeners.push_back(listener);
}

void TSoundOutputDevice::detach(TSoundOutputDeviceListener *listener) {
  auto &listeners = m_imp->m_listeners;
  listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}
