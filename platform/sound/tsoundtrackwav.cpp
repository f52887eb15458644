#include "tsoundtrackwav.h"

#include "tsoundcodec.h"
#include "tsoundsample.h"

#include <QByteArray>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

using namespace TSoundSample;
using TSoundCodec::chunkName;
using TSoundCodec::fail;
using TSoundCodec::isId;
using TSoundCodec::put;

namespace {

const TUINT32 FormatPcm        = 1;
const TUINT32 FormatFloat      = 3;
const TUINT32 FormatExtensible = 0xFFFE;

}  // namespace

TSoundTrackP TSoundTrackReaderWav::load() {
  const QByteArray bytes = readFile();
  return read(reinterpret_cast<const UCHAR *>(bytes.constData()), bytes.size(), getPath());
}

TSoundTrackP TSoundTrackReaderWav::read(const UCHAR *data, TINT64 size, const TFilePath &path) {
  if (size < 12) fail(path, "truncated WAV header");
  if (!isId(data, "RIFF") || !isId(data + 8, "WAVE")) fail(path, "not a WAV file");

  const UCHAR *fmt = nullptr;
  TINT64 fmtSize = 0, dataPos = -1, dataSize = 0;
  // The RIFF size is often wrong in files from crashed recorders; the file's
  // real end bounds the walk.
  for (TINT64 pos = 12; size - pos >= 8;) {
    const UCHAR *chunk     = data + pos;
    const TINT64 chunkSize = readLE32(chunk + 4);
    const TINT64 body      = pos + 8;
    if (chunkSize > size - body)
      fail(path, QString("chunk \"%1\" runs beyond the end of the file").arg(chunkName(chunk)));
    if (isId(chunk, "fmt ") && !fmt) {
      fmt     = data + body;
      fmtSize = chunkSize;
    } else if (isId(chunk, "data") && dataPos < 0) {
      dataPos  = body;
      dataSize = chunkSize;
    }
    pos = body + chunkSize + (chunkSize & 1);  // chunks are padded to even sizes
  }
  if (!fmt) fail(path, "no format chunk");
  if (dataPos < 0) fail(path, "no data chunk");
  if (fmtSize < 16) fail(path, "format chunk too short");

  TUINT32 tag            = readLE16(fmt);
  const TUINT32 channels = readLE16(fmt + 2);
  const TUINT32 rate     = readLE32(fmt + 4);
  TUINT32 bits           = readLE16(fmt + 14);
  if (tag == FormatExtensible) {
    if (fmtSize < 40 || readLE16(fmt + 16) < 22) fail(path, "extensible format chunk too short");
    tag = readLE16(fmt + 24);  // the first two bytes of the sub-format GUID
  }
  if (channels == 0) fail(path, "no channels");
  if (channels > 2) fail(path, QString("%1 channels are not supported").arg(channels));
  if (rate == 0 || rate > TSoundTrackFormat::MaxSampleRate)
    fail(path, QString("sample rate %1 is out of range").arg(rate));

  TSoundTrackFormat format;
  if (tag == FormatPcm) {
    // Narrower samples sit left-justified in whole bytes.
    const TUINT32 container = (bits + 7) / 8 * 8;
    if (container < 8 || container > 32)
      fail(path, QString("%1-bit samples are not supported").arg(bits));
    format = TSoundTrackFormat(rate, int(container), int(channels), container != 8);
  } else if (tag == FormatFloat) {
    if (bits != 32) fail(path, QString("%1-bit float samples are not supported").arg(bits));
    format = TSoundTrackFormat(rate, 32, int(channels), true, true);
  } else
    fail(path, QString("compressed WAV data (format %1) is not supported").arg(tag));

  const TINT64 frames = dataSize / format.getSampleSize();
  if (frames > INT_MAX) fail(path, "too many samples");
  TSoundTrackP track = TSoundTrack::create(format, TINT32(frames));
  if (track->getRawSize() > 0)
    std::memcpy(track->getRawData(), data + dataPos, size_t(track->getRawSize()));
  return track;
}

void TSoundTrackWriterWav::write(QIODevice &out, const TSoundTrack &track) {
  const TSoundTrackFormat &format = track.getFormat();
  const bool isFloat              = format.m_floatSample;
  const TINT64 dataSize           = track.getRawSize();
  const TINT64 pad                = dataSize & 1;
  const TINT64 fmtSize            = isFloat ? 18 : 16;
  const TINT64 riffSize           = 4 + (8 + fmtSize) + (isFloat ? 12 : 0) + (8 + dataSize + pad);
  if (riffSize > TINT64(0xFFFFFFFF)) throw TException("the sound is too long for a WAV file");

  UCHAR header[64];
  UCHAR *p = header;
  std::memcpy(p, "RIFF", 4);
  writeLE32(p + 4, TUINT32(riffSize));
  std::memcpy(p + 8, "WAVEfmt ", 8);
  writeLE32(p + 16, TUINT32(fmtSize));
  p += 20;
  const int blockAlign = format.getSampleSize();
  writeLE16(p, isFloat ? FormatFloat : FormatPcm);
  writeLE16(p + 2, TUINT32(format.m_channelCount));
  writeLE32(p + 4, format.m_sampleRate);
  writeLE32(p + 8, format.m_sampleRate * TUINT32(blockAlign));
  writeLE16(p + 12, TUINT32(blockAlign));
  writeLE16(p + 14, TUINT32(format.m_bitPerSample));
  p += 16;
  if (isFloat) {
    // Non-PCM formats carry an extension size and a sample count.
    writeLE16(p, 0);
    std::memcpy(p + 2, "fact", 4);
    writeLE32(p + 6, 4);
    writeLE32(p + 10, TUINT32(track.getSampleCount()));
    p += 14;
  }
  std::memcpy(p, "data", 4);
  writeLE32(p + 4, TUINT32(dataSize));
  p += 8;
  put(out, header, p - header);

  const UCHAR *samples = track.getRawData();
  if (format.m_bitPerSample == 8 && format.m_signedSample) {
    // WAV's 8-bit samples are unsigned.
    std::vector<UCHAR> block;
    for (TINT64 done = 0; done < dataSize;) {
      const TINT64 n = std::min<TINT64>(dataSize - done, 65536);
      block.assign(samples + done, samples + done + n);
      for (UCHAR &b : block) b ^= 0x80;
      put(out, block.data(), n);
      done += n;
    }
  } else
    put(out, samples, dataSize);
  if (pad) put(out, "", 1);
}
