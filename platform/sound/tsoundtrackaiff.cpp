#include "tsoundtrackaiff.h"

#include "tsoundcodec.h"
#include "tsoundsample.h"

#include <QByteArray>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

using namespace TSoundSample;
using TSoundCodec::chunkName;
using TSoundCodec::fail;
using TSoundCodec::isId;
using TSoundCodec::put;

namespace {

const TUINT32 AifcVersion1 = 0xA2805140;

// The 80-bit extended float of the COMM chunk as a sample rate; 0 for
// anything that is not a positive finite number in range.
TUINT32 readRate(const UCHAR *p) {
  const TUINT32 exponent = readBE16(p);
  TUINT64 mantissa       = 0;
  for (int i = 0; i < 8; ++i) mantissa = (mantissa << 8) | p[2 + i];
  if ((exponent & 0x8000) || mantissa == 0) return 0;
  const int shift = int(exponent) - 16383 - 63;
  if (shift > 0) return 0;  // at least 2^64 Hz
  const double rate = std::round(std::ldexp(double(mantissa), shift));
  if (!(rate >= 1.0 && rate <= double(TSoundTrackFormat::MaxSampleRate))) return 0;
  return TUINT32(rate);
}

void writeRate(UCHAR *p, TUINT32 rate) {
  TUINT64 mantissa = rate;
  int exponent     = 16383 + 63;
  while (!(mantissa & (TUINT64(1) << 63))) {
    mantissa <<= 1;
    --exponent;
  }
  writeBE16(p, TUINT32(exponent));
  for (int i = 0; i < 8; ++i) p[2 + i] = UCHAR(mantissa >> (56 - 8 * i));
}

// Copies samples between the file's big-endian layout and the track's
// little-endian one; 8-bit samples are signed in the file.
void swapSamples(UCHAR *dst, const UCHAR *src, TINT64 bytes, const TSoundTrackFormat &format) {
  const int width = format.m_bitPerSample / 8;
  if (width == 1) {
    const UCHAR flip = format.m_signedSample ? 0 : 0x80;
    for (TINT64 i = 0; i < bytes; ++i) dst[i] = src[i] ^ flip;
    return;
  }
  for (TINT64 i = 0; i + width <= bytes; i += width)
    for (int b = 0; b < width; ++b) dst[i + b] = src[i + width - 1 - b];
}

}  // namespace

TSoundTrackP TSoundTrackReaderAiff::load() {
  const QByteArray bytes = readFile();
  return read(reinterpret_cast<const UCHAR *>(bytes.constData()), bytes.size(), getPath());
}

TSoundTrackP TSoundTrackReaderAiff::read(const UCHAR *data, TINT64 size, const TFilePath &path) {
  if (size < 12) fail(path, "truncated AIFF header");
  if (!isId(data, "FORM") || !(isId(data + 8, "AIFF") || isId(data + 8, "AIFC")))
    fail(path, "not an AIFF file");
  const bool isAifc = isId(data + 8, "AIFC");

  const UCHAR *comm = nullptr;
  TINT64 commSize = 0, ssndPos = -1, ssndSize = 0;
  for (TINT64 pos = 12; size - pos >= 8;) {
    const UCHAR *chunk     = data + pos;
    const TINT64 chunkSize = readBE32(chunk + 4);
    const TINT64 body      = pos + 8;
    if (chunkSize > size - body)
      fail(path, QString("chunk \"%1\" runs beyond the end of the file").arg(chunkName(chunk)));
    if (isId(chunk, "COMM") && !comm) {
      comm     = data + body;
      commSize = chunkSize;
    } else if (isId(chunk, "SSND") && ssndPos < 0) {
      ssndPos  = body;
      ssndSize = chunkSize;
    }
    pos = body + chunkSize + (chunkSize & 1);
  }
  if (!comm) fail(path, "no common chunk");
  if (commSize < (isAifc ? 22 : 18)) fail(path, "common chunk too short");

  const int channels  = int16_t(readBE16(comm));
  const TINT64 frames = readBE32(comm + 2);
  const int bits      = int16_t(readBE16(comm + 6));
  const TUINT32 rate  = readRate(comm + 8);
  bool isFloat        = false;
  if (isAifc) {
    const UCHAR *compression = comm + 18;
    if (isId(compression, "fl32") || isId(compression, "FL32"))
      isFloat = true;
    else if (!isId(compression, "NONE") && !isId(compression, "twos"))
      fail(path,
           QString("compressed AIFF data (\"%1\") is not supported").arg(chunkName(compression)));
  }
  if (channels <= 0) fail(path, "no channels");
  if (channels > 2) fail(path, QString("%1 channels are not supported").arg(channels));
  if (rate == 0) fail(path, "sample rate out of range");
  if (isFloat && bits != 32)
    fail(path, QString("%1-bit float samples are not supported").arg(bits));
  // Narrower samples sit left-justified in whole bytes.
  const int container = (bits + 7) / 8 * 8;
  if (bits < 1 || container > 32) fail(path, QString("%1-bit samples are not supported").arg(bits));
  const TSoundTrackFormat format(rate, container, channels, true, isFloat);
  if (frames > INT_MAX) fail(path, "too many samples");

  const TINT64 bytes = frames * format.getSampleSize();
  TINT64 dataPos     = 0;
  if (frames > 0) {
    if (ssndPos < 0) fail(path, "no sound data chunk");
    if (ssndSize < 8) fail(path, "sound data chunk too short");
    const TINT64 offset = readBE32(data + ssndPos);
    if (offset > ssndSize - 8) fail(path, "sound data offset beyond its chunk");
    dataPos = ssndPos + 8 + offset;
    if (bytes > ssndSize - 8 - offset) fail(path, "sound data shorter than the header says");
  }
  TSoundTrackP track = TSoundTrack::create(format, TINT32(frames));
  swapSamples(track->getRawData(), data + dataPos, bytes, format);
  return track;
}

void TSoundTrackWriterAiff::write(QIODevice &out, const TSoundTrack &track) {
  const TSoundTrackFormat &format = track.getFormat();
  const bool isFloat              = format.m_floatSample;
  const TINT64 dataSize           = track.getRawSize();
  const TINT64 pad                = dataSize & 1;
  // AIFF-C adds a version chunk and, after the compression type, an empty
  // name padded to an even size.
  const TINT64 commSize = isFloat ? 24 : 18;
  const TINT64 formSize = 4 + (isFloat ? 12 : 0) + (8 + commSize) + (16 + dataSize + pad);
  if (formSize > TINT64(0xFFFFFFFF)) throw TException("the sound is too long for an AIFF file");

  UCHAR header[80];
  UCHAR *p = header;
  std::memcpy(p, "FORM", 4);
  writeBE32(p + 4, TUINT32(formSize));
  std::memcpy(p + 8, isFloat ? "AIFC" : "AIFF", 4);
  p += 12;
  if (isFloat) {
    std::memcpy(p, "FVER", 4);
    writeBE32(p + 4, 4);
    writeBE32(p + 8, AifcVersion1);
    p += 12;
  }
  std::memcpy(p, "COMM", 4);
  writeBE32(p + 4, TUINT32(commSize));
  writeBE16(p + 8, TUINT32(format.m_channelCount));
  writeBE32(p + 10, TUINT32(track.getSampleCount()));
  writeBE16(p + 14, TUINT32(format.m_bitPerSample));
  writeRate(p + 16, format.m_sampleRate);
  p += 26;
  if (isFloat) {
    std::memcpy(p, "fl32", 4);
    p[4] = 0;
    p[5] = 0;
    p += 6;
  }
  std::memcpy(p, "SSND", 4);
  writeBE32(p + 4, TUINT32(8 + dataSize));
  writeBE32(p + 8, 0);
  writeBE32(p + 12, 0);
  p += 16;
  put(out, header, p - header);

  std::vector<UCHAR> block;
  const TINT64 blockSize = 65536 * 12;  // whole samples of every width
  for (TINT64 done = 0; done < dataSize;) {
    const TINT64 n = std::min<TINT64>(dataSize - done, blockSize);
    block.resize(size_t(n));
    swapSamples(block.data(), track.getRawData() + done, n, format);
    put(out, block.data(), n);
    done += n;
  }
  if (pad) put(out, "", 1);
}
