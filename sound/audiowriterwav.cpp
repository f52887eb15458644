#include "audiowriterwav.h"

#include "replacingfile.h"
#include "texception.h"

#include <QCoreApplication>
#include <QFile>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace {

QString writerText(const char *text) { return QCoreApplication::translate("AudioWriterWAV", text); }

}  // namespace

AudioWriterWAV::AudioWriterWAV(const QAudioFormat &format) { reset(format); }

AudioWriterWAV::~AudioWriterWAV() {
  delete m_wavFile;
  delete m_wavBuff;
}

void AudioWriterWAV::reset(const QAudioFormat &format) {
  m_format = format;
  m_wrRawB = 0;
  m_peakL  = 0;
  m_state  = false;
  m_failed = false;
  const double b = double(format.sampleRate()) * format.channelCount();
  switch (format.sampleSize()) {
  case 8:
    m_rbytesms = 1000.0 / b;
    break;
  case 16:
    m_rbytesms = 500.0 / b;
    break;
  case 24:
    m_rbytesms = 333.3333333333333 / b;
    break;
  default:
    m_rbytesms = 250.0 / b;
  }
  if (m_wavBuff) m_wavBuff->clear();
  // A take not stopped leaves the previous file as it was.
  delete m_wavFile;
  m_wavFile = nullptr;
  QIODevice::reset();
}

bool AudioWriterWAV::fail(const QString &reason) {
  m_error = reason;
  return false;
}

bool AudioWriterWAV::start(const QString &filename, bool useMem) {
  if (m_state) return fail(writerText("A recording is already running."));
  m_error.clear();
  m_filename = filename;
  if (useMem) {
    if (!m_wavBuff) m_wavBuff = new QByteArray();
    m_wavBuff->clear();
  } else {
    // The take goes aside and replaces the file only when stopped whole.
    try {
      m_wavFile = new ReplacingFile(TFilePath(m_filename));
      m_wavFile->write(QByteArray(44, '\0'));
    } catch (const TSystemException &e) {
      delete m_wavFile;
      m_wavFile = nullptr;
      return fail(writerText("Unable to write the file %1: %2")
                      .arg(m_filename, QString::fromStdWString(e.getReason())));
    }
  }
  if (!isOpen()) open(QIODevice::WriteOnly);
  m_wrRawB = 0;
  m_peakL  = 0;
  m_failed = false;
  m_state  = true;
  return true;
}

bool AudioWriterWAV::stop() {
  if (!m_state) return fail(writerText("No recording is running."));
  close();
  bool ok = true;
  try {
    if (m_wavBuff) {
      ReplacingFile file{TFilePath(m_filename)};
      writeWAVHeader(*file.device());
      file.write(*m_wavBuff);
      delete m_wavBuff;
      m_wavBuff = nullptr;
      file.commit();
    } else if (m_wavFile) {
      std::unique_ptr<ReplacingFile> file(m_wavFile);
      m_wavFile = nullptr;
      file->check();
      writeWAVHeader(*file->device());
      file->check();
      file->commit();
    }
  } catch (const TSystemException &e) {
    delete m_wavBuff;
    m_wavBuff = nullptr;
    ok        = false;
    fail(writerText("Unable to write the file %1: %2")
             .arg(m_filename, QString::fromStdWString(e.getReason())));
  }
  if (ok && m_failed) ok = false;  // the take is complete up to the refused chunk
  m_wrRawB = 0;
  m_peakL  = 0;
  m_state  = false;
  return ok;
}

void AudioWriterWAV::writeWAVHeader(QIODevice &file) {
  const quint32 dataSize = quint32(m_wrRawB);
  const quint16 channels = quint16(m_format.channelCount());
  const quint32 rate     = quint32(m_format.sampleRate());
  const quint16 bits     = quint16(m_format.sampleSize());
  char header[44];
  std::memcpy(header, "RIFF", 4);
  qToLittleEndian<quint32>(dataSize + 36, header + 4);
  std::memcpy(header + 8, "WAVEfmt ", 8);
  qToLittleEndian<quint32>(16, header + 16);
  qToLittleEndian<quint16>(bits == 32 ? 3 : 1, header + 20);
  qToLittleEndian<quint16>(channels, header + 22);
  qToLittleEndian<quint32>(rate, header + 24);
  qToLittleEndian<quint32>(quint32(channels) * bits * rate / 8, header + 28);
  qToLittleEndian<quint16>(quint16(channels * bits / 8), header + 32);
  qToLittleEndian<quint16>(bits, header + 34);
  std::memcpy(header + 36, "data", 4);
  qToLittleEndian<quint32>(dataSize, header + 40);
  file.seek(0);
  file.write(header, 44);
}

qreal AudioWriterWAV::measure(const char *data, qint64 len) const {
  const auto *bytes = reinterpret_cast<const uchar *>(data);
  switch (m_format.sampleSize()) {
  case 8: {
    int largest = 0;
    for (qint64 i = 0; i < len; ++i) largest = std::max(largest, std::abs(int(bytes[i]) - 128));
    return largest / 127.0;
  }
  case 16: {
    int largest = 0;
    for (qint64 i = 0; i + 1 < len; i += 2)
      largest = std::max(largest, std::abs(int(qFromLittleEndian<qint16>(bytes + i))));
    return largest / 32767.0;
  }
  case 24: {
    int largest = 0;
    for (qint64 i = 0; i + 2 < len; i += 3)
      largest = std::max(largest, std::abs(int(qint8(bytes[i + 2]))));
    return largest / 127.0;
  }
  default: {
    qint64 largest = 0;
    for (qint64 i = 0; i + 3 < len; i += 4) {
      const float f = qFromLittleEndian<float>(bytes + i);
      const float x = f * 32767.0f;
      // Out-of-range or NaN samples count as full scale instead of wrapping.
      const qint64 v = std::isnan(x) ? 32767
                       : std::fabs(x) >= float(std::numeric_limits<qint32>::max())
                           ? qint64(std::numeric_limits<qint32>::max())
                           : std::llabs(qint64(qint32(x)));
      largest = std::max(largest, v);
    }
    return largest / 32767.0;
  }
  }
}

qint64 AudioWriterWAV::writeData(const char *data, qint64 len) {
  if (m_failed) return -1;
  const quint64 limit = m_wavBuff ? std::min<quint64>(m_limit, quint64(std::numeric_limits<int>::max()))
                                  : m_limit;
  if (m_wrRawB + quint64(len) > limit) {
    m_failed = true;
    fail(writerText("The recording reached the largest size a WAV file can hold."));
    emit writeFailed(m_error);
    return -1;
  }
  m_level = measure(data, len);
  if (m_level > m_peakL) m_peakL = m_level;
  if (m_wavBuff)
    m_wavBuff->append(data, int(len));
  else if (m_wavFile && m_wavFile->device()->write(data, len) != len) {
    m_failed = true;
    fail(writerText("Unable to write the file %1: %2").arg(m_filename, m_wavFile->reason()));
    emit writeFailed(m_error);
    return -1;
  }
  m_wrRawB += quint64(len);
  emit update(qint64(double(m_wrRawB) * m_rbytesms));
  return len;
}

qint64 AudioWriterWAV::readData(char *, qint64) { return 0; }
