#pragma once

// Sound files as other programs write them, made and read back by Debian's
// ffmpeg: a tone, its encodings, and a file's samples as ffmpeg decodes them
// (mono, 16 bits, at the file's own rate). Header only.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QtEndian>

#include <cmath>
#include <vector>

// ffmpeg's standard output; empty, with the reason in *error, when it fails.
inline QByteArray ffmpegSoundRun(const QStringList &args, QString *error = nullptr) {
  QProcess ffmpeg;
  ffmpeg.start("ffmpeg", QStringList{"-nostdin", "-v", "error", "-y"} + args);
  const bool done = ffmpeg.waitForFinished(120000);
  const QByteArray out = ffmpeg.readAllStandardOutput();
  if (done && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0) return out;
  if (error)
    *error = "ffmpeg " + args.join(' ') + ": " + ffmpeg.errorString() + " " +
             QString::fromUtf8(ffmpeg.readAllStandardError());
  return QByteArray();
}

// A tone of `hz` at `rate`, mono, its peak at `amplitude`, written with the
// codec the extension of `path` asks for.
inline bool ffmpegSoundTone(const QString &path, double seconds, int rate = 48000,
                            double hz = 440, double amplitude = 0.5,
                            QString *error = nullptr) {
  const QString source =
      QString("aevalsrc=%1*sin(2*PI*%2*t):s=%3:d=%4").arg(amplitude).arg(hz).arg(rate).arg(seconds);
  QStringList args{"-f", "lavfi", "-i", source, "-ac", "1"};
  if (path.endsWith(".wav")) args << "-c:a" << "pcm_s16le";
  if (path.endsWith(".opus")) args << "-c:a" << "libopus";
  args << "file:" + path;
  QString why;
  ffmpegSoundRun(args, &why);
  if (error) *error = why;
  return why.isEmpty();
}

// The file's first audio stream as ffmpeg decodes it, values in [-1, 1].
inline std::vector<double> ffmpegSoundSamples(const QString &path, QString *error = nullptr) {
  const QByteArray pcm = ffmpegSoundRun(
      {"-i", "file:" + path, "-map", "0:a:0", "-ac", "1", "-f", "s16le", "-c:a", "pcm_s16le",
       "pipe:1"},
      error);
  std::vector<double> values(size_t(pcm.size() / 2));
  for (size_t i = 0; i < values.size(); ++i)
    values[i] = qFromLittleEndian<qint16>(pcm.constData() + 2 * i) / 32768.0;
  return values;
}

inline double soundRms(const std::vector<double> &values) {
  double sum = 0;
  for (double v : values) sum += v * v;
  return values.empty() ? 0.0 : std::sqrt(sum / double(values.size()));
}
