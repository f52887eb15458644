#pragma once

// The device the audio input pushes a recording into: measures each chunk's
// level, keeps a peak hold, reports the recorded time and stores the samples
// as a WAV file, on disk as they come or in memory until stop.

#include <QAudioFormat>
#include <QIODevice>
#include <QString>

#include <algorithm>

class QIODevice;
class ReplacingFile;

class AudioWriterWAV final : public QIODevice {
  Q_OBJECT

public:
  // WAV sizes are 32-bit: a recording stops short of that many sample bytes.
  static constexpr quint64 maxSampleBytes = 0xFFFFFFFFull - 36;

  explicit AudioWriterWAV(const QAudioFormat &format);
  ~AudioWriterWAV() override;

  // A new format for the next recording; idle only.
  void reset(const QAudioFormat &format);
  // False when already recording or the file can't be opened (see
  // errorText()).
  bool start(const QString &filename, bool useMem);
  // Completes the file. False when idle or when the file could not be
  // completed (see errorText()).
  bool stop();

  // Lowers the size at which a take stops (memory takes are bounded by what
  // one buffer holds anyway).
  void setSampleByteLimit(quint64 bytes) { m_limit = std::min(bytes, maxSampleBytes); }

  qreal level() const { return m_level; }
  qreal peakLevel() const { return m_peakL; }
  bool isRecording() const { return m_state; }
  // Why the last start, write or stop failed.
  QString errorText() const { return m_error; }

  void writeWAVHeader(QIODevice &file);

signals:
  // The recorded time in milliseconds.
  void update(qint64 duration);
  // A chunk could not be stored: the disk is full, the file went or the
  // WAV size limit was reached. Recording should stop.
  void writeFailed(const QString &reason);

protected:
  qint64 readData(char *data, qint64 maxlen) override;
  qint64 writeData(const char *data, qint64 len) override;

private:
  qreal measure(const char *data, qint64 len) const;
  bool fail(const QString &reason);

  QString m_filename;
  ReplacingFile *m_wavFile = nullptr;
  QByteArray *m_wavBuff = nullptr;
  QAudioFormat m_format;
  quint64 m_wrRawB  = 0;
  qreal m_rbytesms  = 0;
  qreal m_level     = 0;
  qreal m_peakL     = 0;
  bool m_state      = false;
  quint64 m_limit   = maxSampleBytes;
  bool m_failed     = false;  // a chunk was refused: the rest of the take is too
  QString m_error;
};
