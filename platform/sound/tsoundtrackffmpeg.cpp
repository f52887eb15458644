#include "tsoundtrackffmpeg.h"

#include "ffmpegprocess.h"
#include "tsoundcodec.h"

#include <QByteArray>
#include <QFileInfo>
#include <QMap>
#include <QStringList>

#include <algorithm>
#include <climits>
#include <cstring>

using TSoundCodec::fail;

namespace {

// As much PCM as a WAV file may hold (its reader keeps the file in one byte
// array), less room for what ffmpeg writes past its size limit.
const qint64 ffmpegSoundMaxBytes = qint64(INT_MAX) - 64 - (qint64(4) << 20);

// A decode this much shorter than the length the file declares is a file
// cut short (a download or copy broken off): the container's length fields
// and the encoder's padding make up far less.
const double ffmpegSoundShortSeconds  = 0.1;
const double ffmpegSoundShortFraction = 0.05;

QMap<QString, QString> ffmpegSoundProbeValues(const QByteArray &output) {
  QMap<QString, QString> values;
  for (const QString &line : QString::fromUtf8(output).split('\n')) {
    const int eq = line.indexOf('=');
    if (eq <= 0) continue;
    const QString key = line.left(eq).trimmed(), value = line.mid(eq + 1).trimmed();
    // The stream's fields come before the container's: the first one known wins.
    if (value != "N/A" && !values.contains(key)) values.insert(key, value);
  }
  return values;
}

}  // namespace

const std::vector<std::string> &TSoundTrackReaderFfmpeg::extensions() {
  static const std::vector<std::string> list = {"mp3", "ogg", "oga", "opus", "flac", "m4a", "aac"};
  return list;
}

TSoundTrackP TSoundTrackReaderFfmpeg::load() {
  const TFilePath &path = getPath();
  const QFileInfo file(path.getQString());
  if (!file.exists() || file.isDir()) fail(path, "the file does not exist");
  if (!file.isReadable()) fail(path, "can't open the file (permission denied)");
  const QString input = FfmpegProcess::fileArgument(path.getQString());

  QByteArray output;
  FfmpegProcess ffprobe("ffprobe");
  const QStringList probeArgs{"-v", "error", "-protocol_whitelist", "file", "-select_streams", "a:0",
                              "-show_entries",
                              "stream=codec_type,sample_rate,channels,bits_per_raw_sample,"
                              "duration:format=duration",
                              "-of", "default=noprint_wrappers=1", input};
  // A missing program is told as such, not taken for a bad file.
  if (!ffprobe.start(probeArgs)) fail(path, ffprobe.errorString());
  if (!ffprobe.finish(&output))
    fail(path, "not a sound file that can be read: " + ffprobe.errorString());
  const QMap<QString, QString> values = ffmpegSoundProbeValues(output);
  if (values.value("codec_type") != "audio") fail(path, "the file holds no sound");

  const TUINT32 channels = values.value("channels").toUInt();
  const TUINT32 rate     = values.value("sample_rate").toUInt();
  if (channels == 0) fail(path, "no channels");
  if (channels > 2) fail(path, QString("%1 channels are not supported").arg(channels));
  if (rate == 0 || rate > TSoundTrackFormat::MaxSampleRate)
    fail(path, QString("sample rate %1 is out of range").arg(rate));
  // Lossless sound of more than 16 bits keeps them; lossy sound decodes to 16.
  const int bits = values.value("bits_per_raw_sample").toInt() > 16 ? 24 : 16;
  const TSoundTrackFormat format(rate, bits, int(channels));
  const QString pcm = bits == 24 ? "s24le" : "s16le";

  FfmpegProcess ffmpeg("ffmpeg");
  const QStringList decodeArgs{
      "-nostdin", "-v", "error", "-protocol_whitelist", "file", "-i", input, "-map", "0:a:0",
      "-vn", "-sn", "-dn", "-c:a", "pcm_" + pcm, "-ac", QString::number(channels), "-ar",
      QString::number(rate), "-fs", QString::number(ffmpegSoundMaxBytes), "-f", pcm, "pipe:1"};
  QByteArray samples;
  if (!ffmpeg.start(decodeArgs)) fail(path, ffmpeg.errorString());
  if (!ffmpeg.finish(&samples)) fail(path, "the sound cannot be decoded: " + ffmpeg.errorString());
  if (qint64(samples.size()) >= ffmpegSoundMaxBytes) fail(path, "the file is too large");

  const qint64 frames = samples.size() / format.getSampleSize();
  if (frames == 0) fail(path, "the file holds no sound");
  const double declared = values.value("duration").toDouble();
  const double shortfall = declared - double(frames) / double(rate);
  if (shortfall > ffmpegSoundShortSeconds && shortfall > ffmpegSoundShortFraction * declared)
    fail(path, QString("the file is cut short: it holds %1 s of the %2 s it declares")
                   .arg(double(frames) / double(rate), 0, 'f', 2)
                   .arg(declared, 0, 'f', 2));

  TSoundTrackP track = TSoundTrack::create(format, TINT32(frames));
  std::memcpy(track->getRawData(), samples.constData(), size_t(track->getRawSize()));
  return track;
}
