#include "psdreader.h"

#include "texception.h"
#include "tsystem.h"
#include "trop.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <map>
#include <memory>
#include <set>

namespace {

const double MinPsdDpi = 1;
const double MaxPsdDpi = 20000;

[[noreturn]] void psdFail(const TFilePath &path, const std::string &message) {
  throw TImageException(path, message);
}

std::atomic<qint64> memoryLimit{-1};

// A pixel plane decoded from one channel, limited to the part of the layer
// that lies inside the document.
typedef std::vector<unsigned char> PsdPlane;

}  // namespace

// Big-endian reads from the file that never pass the end of the part being
// read: a length that points beyond it means the file is damaged.
class PsdInput {
  QFile &m_file;
  const TFilePath &m_path;
  qint64 m_end;

public:
  PsdInput(QFile &file, const TFilePath &path) : m_file(file), m_path(path), m_end(file.size()) {}

  qint64 pos() const { return m_file.pos(); }
  qint64 end() const { return m_end; }
  qint64 left() const { return m_end - pos(); }
  // Reads from here on stop at end (which must lie inside the current part).
  void setEnd(qint64 end) {
    if (end < pos() || end > m_end) damaged("a section is longer than the file");
    m_end = end;
  }
  void restoreEnd(qint64 end) { m_end = end; }

  void seek(qint64 position) {
    if (position < 0 || position > m_end || !m_file.seek(position)) damaged("the file is truncated");
  }
  void need(qint64 count) {
    if (count < 0 || count > left()) damaged("the file is truncated");
  }
  QByteArray bytes(qint64 count) {
    need(count);
    QByteArray data = m_file.read(count);
    if (data.size() != count) damaged("the file cannot be read to its end");
    return data;
  }
  void skip(qint64 count) {
    need(count);
    seek(pos() + count);
  }
  quint32 u32() {
    const QByteArray b = bytes(4);
    return (quint32(quint8(b[0])) << 24) | (quint32(quint8(b[1])) << 16) |
           (quint32(quint8(b[2])) << 8) | quint32(quint8(b[3]));
  }
  qint32 s32() { return qint32(u32()); }
  quint16 u16() {
    const QByteArray b = bytes(2);
    return quint16((quint8(b[0]) << 8) | quint8(b[1]));
  }
  qint16 s16() { return qint16(u16()); }
  // count big-endian 16-bit words read at once (row byte counts).
  std::vector<quint16> u16Table(qint64 count) {
    const QByteArray b = bytes(count * 2);
    std::vector<quint16> table(static_cast<size_t>(count));
    for (qint64 k = 0; k < count; ++k)
      table[size_t(k)] = quint16((quint8(b[int(2 * k)]) << 8) | quint8(b[int(2 * k + 1)]));
    return table;
  }
  quint8 u8() { return quint8(bytes(1)[0]); }

  [[noreturn]] void damaged(const std::string &why) const {
    psdFail(m_path, "the PSD file is damaged: " + why);
  }
};

namespace {

// PackBits: a count byte n, then n + 1 literal bytes (n < 128) or one byte
// repeated 257 - n times (n > 128); 128 does nothing.
bool unpackBitsRow(const unsigned char *in, int inSize, unsigned char *out, int outSize) {
  int i = 0, o = 0;
  while (i < inSize && o < outSize) {
    const int n = in[i++];
    if (n < 128) {
      const int count = n + 1;
      if (i + count > inSize || o + count > outSize) return false;
      std::copy(in + i, in + i + count, out + o);
      i += count;
      o += count;
    } else if (n > 128) {
      const int count = 257 - n;
      if (i >= inSize || o + count > outSize) return false;
      std::fill(out + o, out + o + count, in[i++]);
      o += count;
    }
  }
  return o == outSize;
}

// The fewest bytes a packed row of that many bytes can take.
qint64 minPackedRow(qint64 rowBytes) { return 2 * ((rowBytes + 127) / 128); }

// A zlib stream read a piece at a time from the rest of the part being read:
// memory stays that of a row, and a stream cut short is damage.
class PsdInflater {
  PsdInput &m_in;
  z_stream m_z = {};
  QByteArray m_chunk;
  bool m_ended = false;

public:
  explicit PsdInflater(PsdInput &in) : m_in(in) {
    if (inflateInit(&m_z) != Z_OK) m_in.damaged("a compressed channel cannot be read");
  }
  ~PsdInflater() { inflateEnd(&m_z); }
  PsdInflater(const PsdInflater &)            = delete;
  PsdInflater &operator=(const PsdInflater &) = delete;

  void read(unsigned char *out, int size) {
    m_z.next_out  = out;
    m_z.avail_out = uInt(size);
    while (m_z.avail_out > 0) {
      if (m_ended) m_in.damaged("a compressed channel holds fewer rows than its picture");
      if (m_z.avail_in == 0) {
        if (m_in.left() <= 0) m_in.damaged("a compressed channel is cut short");
        m_chunk      = m_in.bytes(std::min<qint64>(m_in.left(), 1 << 16));
        m_z.next_in  = reinterpret_cast<Bytef *>(m_chunk.data());
        m_z.avail_in = uInt(m_chunk.size());
      }
      const int result = inflate(&m_z, Z_NO_FLUSH);
      if (result == Z_STREAM_END)
        m_ended = true;
      else if (result != Z_OK && !(result == Z_BUF_ERROR && m_z.avail_in == 0))
        m_in.damaged("a compressed channel cannot be read");
    }
  }
};

// The rows of one or more channels as the file keeps them (the compression
// word already read): raw, PackBits (with the table of row lengths), ZIP, or
// ZIP of the differences between neighbouring samples. Samples of 16 bits
// are handed out as 8 bits, each row through take(rowIndex, samples).
template <class Take>
void decodeRows(PsdInput &in, int compression, int width, int depth, int rows,
                const std::vector<quint16> *packedCounts, Take take) {
  const int bytesPerSample = depth / 8;
  const qint64 rowBytes    = qint64(width) * bytesPerSample;
  std::vector<unsigned char> raw(size_t(std::max<qint64>(rowBytes, 1)));
  std::vector<unsigned char> samples(size_t(std::max(width, 1)));
  std::unique_ptr<PsdInflater> inflater;
  if (compression == 0)
    in.need(rowBytes * rows);
  else if (compression == 2 || compression == 3)
    inflater.reset(new PsdInflater(in));
  for (int y = 0; y < rows; ++y) {
    if (compression == 0) {
      const QByteArray data = in.bytes(rowBytes);
      std::copy(data.begin(), data.end(), raw.begin());
    } else if (compression == 1) {
      const QByteArray data = in.bytes((*packedCounts)[size_t(y)]);
      if (!unpackBitsRow(reinterpret_cast<const unsigned char *>(data.constData()), data.size(),
                         raw.data(), int(rowBytes)))
        in.damaged("a packed row does not give the picture's width");
    } else {
      inflater->read(raw.data(), int(rowBytes));
    }
    if (bytesPerSample == 1) {
      if (compression == 3)
        for (qint64 x = 1; x < rowBytes; ++x) raw[size_t(x)] = UCHAR(raw[size_t(x)] + raw[size_t(x - 1)]);
      std::copy(raw.begin(), raw.begin() + width, samples.begin());
    } else {
      quint16 previous = 0;
      for (int x = 0; x < width; ++x) {
        quint16 v = quint16((raw[size_t(2 * x)] << 8) | raw[size_t(2 * x + 1)]);
        if (compression == 3) v = quint16(v + previous);
        previous            = v;
        samples[size_t(x)] = UCHAR((quint32(v) * 255 + 32767) / 65535);
      }
    }
    take(y, samples.data());
  }
}

// Decodes the rows of one channel (compression word first) of a picture of
// width x height whose top-left pixel is at (left, top) of the document, into
// the plane of the clip rectangle [cx0, cx1) x [cy0, cy1).
void decodeChannel(PsdInput &in, qint64 dataEnd, int depth, int width, int height, int left,
                   int top, int cx0, int cy0, int cx1, int cy1, PsdPlane &plane) {
  const int cw = cx1 - cx0;
  auto store   = [&](int y, const unsigned char *row) {
    const int docY = top + y;
    if (docY < cy0 || docY >= cy1) return;
    const int from = std::max(cx0 - left, 0);
    const int to   = std::min(cx1 - left, width);
    if (from >= to) return;
    std::copy(row + from, row + to,
              plane.begin() + std::ptrdiff_t(docY - cy0) * cw + (left + from - cx0));
  };

  const qint64 oldEnd = in.end();
  in.setEnd(dataEnd);
  const quint16 compression = in.u16();
  const qint64 rowBytes     = qint64(width) * (depth / 8);
  if (compression == 1) {
    in.need(qint64(height) * 2);
    const std::vector<quint16> counts = in.u16Table(height);
    qint64 total = 0;
    for (int y = 0; y < height; ++y) {
      if (counts[size_t(y)] < minPackedRow(rowBytes)) in.damaged("a packed row is too short");
      total += counts[size_t(y)];
    }
    in.need(total);
    decodeRows(in, compression, width, depth, height, &counts, store);
  } else if (compression <= 3) {
    decodeRows(in, compression, width, depth, height, nullptr, store);
  } else {
    in.damaged("a channel has an unknown compression");
  }
  in.restoreEnd(oldEnd);
}

int layerPlaneIndex(int channelId) {
  switch (channelId) {
  case 0:
    return 0;
  case 1:
    return 1;
  case 2:
    return 2;
  case -1:
    return 3;
  default:
    return -1;
  }
}

// Premultiplied pixels from the four planes of the clip rectangle, written
// into out (document-sized, row 0 at the bottom).
void composePlanes(const PsdPlane planes[4], int opacity, int cx0, int cy0, int cx1, int cy1,
                   const TRaster32P &out) {
  const int cw = cx1 - cx0, docHeight = out->getLy();
  for (int y = cy0; y < cy1; ++y) {
    TPixel32 *pix = out->pixels(docHeight - 1 - y) + cx0;
    const size_t base = size_t(y - cy0) * size_t(cw);
    for (int x = 0; x < cw; ++x, ++pix) {
      const size_t k = base + size_t(x);
      const int m    = (planes[3][k] * opacity + 127) / 255;
      pix->m         = UCHAR(m);
      pix->r         = UCHAR((planes[0][k] * m + 127) / 255);
      pix->g         = UCHAR((planes[1][k] * m + 127) / 255);
      pix->b         = UCHAR((planes[2][k] * m + 127) / 255);
    }
  }
}

// A flattened picture with transparency is kept laid over white, as the
// document shows it on paper: colour c' = c * a + (1 - a) * white. Only then
// is every colour at least the white that shows through (a unit allowed for
// rounding); a picture that is not matted so is read as it stands.
bool mattedWithWhite(const PsdPlane planes[4], size_t count) {
  for (size_t k = 0; k < count; ++k) {
    const int a = planes[3][k];
    if (a == 255) continue;
    for (int c = 0; c < 3; ++c)
      if (planes[c][k] + a + 1 < 255) return false;
  }
  return true;
}

// The premultiplied colour is what lies above the white: c * a = c' - (1 - a).
void unmatteFromWhite(const PsdPlane planes[4], int width, int height, const TRaster32P &out) {
  for (int y = 0; y < height; ++y) {
    TPixel32 *pix     = out->pixels(height - 1 - y);
    const size_t base = size_t(y) * size_t(width);
    for (int x = 0; x < width; ++x, ++pix) {
      const size_t k = base + size_t(x);
      const int a    = planes[3][k];
      auto channel   = [&](int c) {
        return UCHAR(std::min(std::max(planes[c][k] - (255 - a), 0), a));
      };
      pix->m = UCHAR(a);
      pix->r = channel(0);
      pix->g = channel(1);
      pix->b = channel(2);
    }
  }
}

// The separable blend modes, on straight colour values of 0..1: b the
// backdrop, s the layer laid on it.
typedef double (*PsdBlendFunction)(double b, double s);

double psdHardLight(double b, double s) {
  return s <= 0.5 ? 2 * b * s : 1 - 2 * (1 - b) * (1 - s);
}
double psdColorDodge(double b, double s) {
  if (b <= 0) return 0;
  return s >= 1 ? 1 : std::min(1.0, b / (1 - s));
}
double psdColorBurn(double b, double s) {
  if (b >= 1) return 1;
  return s <= 0 ? 0 : 1 - std::min(1.0, (1 - b) / s);
}

PsdBlendFunction psdBlendFunction(const std::string &key) {
  static const std::map<std::string, PsdBlendFunction> functions = {
      {"mul ", [](double b, double s) { return b * s; }},
      {"scrn", [](double b, double s) { return b + s - b * s; }},
      {"over", [](double b, double s) { return psdHardLight(s, b); }},
      {"dark", [](double b, double s) { return std::min(b, s); }},
      {"lite", [](double b, double s) { return std::max(b, s); }},
      {"div ", psdColorDodge},
      {"idiv", psdColorBurn},
      {"lddg", [](double b, double s) { return std::min(1.0, b + s); }},
      {"lbrn", [](double b, double s) { return std::max(0.0, b + s - 1); }},
      {"hLit", psdHardLight},
      {"sLit",
       [](double b, double s) {
         if (s <= 0.5) return b - (1 - 2 * s) * b * (1 - b);
         const double d = b <= 0.25 ? ((16 * b - 12) * b + 4) * b : std::sqrt(b);
         return b + (2 * s - 1) * (d - b);
       }},
      {"vLit",
       [](double b, double s) {
         return s <= 0.5 ? psdColorBurn(b, 2 * s) : psdColorDodge(b, 2 * s - 1);
       }},
      {"lLit", [](double b, double s) { return std::min(1.0, std::max(0.0, b + 2 * s - 1)); }},
      {"pLit",
       [](double b, double s) {
         return s <= 0.5 ? std::min(b, 2 * s) : std::max(b, 2 * s - 1);
       }},
      {"hMix", [](double b, double s) { return b + s >= 1 ? 1.0 : 0.0; }},
      {"diff", [](double b, double s) { return std::abs(b - s); }},
      {"smud", [](double b, double s) { return b + s - 2 * b * s; }},
      {"fsub", [](double b, double s) { return std::max(0.0, b - s); }},
      {"fdiv", [](double b, double s) { return s <= 0 ? (b > 0 ? 1.0 : 0.0) : std::min(1.0, b / s); }},
  };
  auto found = functions.find(key);
  return found == functions.end() ? nullptr : found->second;
}

// Lays the layer's premultiplied picture on the backdrop in the blend mode:
// where both are there the mode mixes their colours, where one is alone it
// shows as it is.
void blendOver(const TRaster32P &out, const TRaster32P &layer, const std::string &mode) {
  const PsdBlendFunction blend = psdBlendFunction(mode);
  if (!blend) {
    TRop::over(out, layer);
    return;
  }
  for (int y = 0; y < out->getLy(); ++y) {
    TPixel32 *b       = out->pixels(y);
    const TPixel32 *s = layer->pixels(y);
    for (int x = 0; x < out->getLx(); ++x, ++b, ++s) {
      if (s->m == 0) continue;
      const double as = s->m / 255.0, ab = b->m / 255.0;
      auto mix = [&](UCHAR bc, UCHAR sc) {
        const double cb = bc / 255.0, cs = sc / 255.0;  // premultiplied
        const double straightB = ab > 0 ? std::min(1.0, cb / ab) : 0;
        const double straightS = std::min(1.0, cs / as);
        const double c = cs * (1 - ab) + cb * (1 - as) + as * ab * blend(straightB, straightS);
        return UCHAR(std::lround(std::min(1.0, std::max(0.0, c)) * 255));
      };
      TPixel32 result;
      result.r = mix(b->r, s->r);
      result.g = mix(b->g, s->g);
      result.b = mix(b->b, s->b);
      result.m = UCHAR(std::lround((as + ab - as * ab) * 255));
      *b       = result;
    }
  }
}

QString psdKeyText(const QByteArray &bytes) { return QString::fromLatin1(bytes); }

}  // namespace

TPSDReader::TPSDReader(const TFilePath &path) : m_path(path) {
  QFile file(path.getQString());
  if (!file.open(QIODevice::ReadOnly))
    psdFail(path, "cannot open the file: " + file.errorString().toStdString());
  m_fileSize = file.size();
  PsdInput in(file, path);

  if (in.left() < 26 || in.bytes(4) != "8BPS") psdFail(path, "not a PSD file");
  if (in.u16() != 1) psdFail(path, "only PSD files of version 1 are read");
  in.skip(6);
  m_channels = in.u16();
  m_height   = int(in.u32() & 0x7fffffff);
  m_width    = int(in.u32() & 0x7fffffff);
  m_depth         = in.u16();
  const int mode  = in.u16();
  if (m_channels < 3 || m_channels > 56) in.damaged("the channel count is not possible");
  if (m_width < 1 || m_height < 1 || m_width > MaxSide || m_height > MaxSide)
    in.damaged("the picture size is not possible");
  if (m_depth != 8 && m_depth != 16) psdFail(path, "only 8-bit and 16-bit PSD files are read");
  if (mode != 3) psdFail(path, "only RGB PSD files are read");

  in.skip(in.u32());  // colour mode data: none for RGB

  const quint32 resourcesLength = in.u32();
  in.need(resourcesLength);
  const qint64 resourcesEnd = in.pos() + resourcesLength;
  // Resources are small; only the resolution is used. A file may carry big
  // previews: those are skipped, not read.
  {
    const qint64 fullEnd = in.end();
    in.setEnd(resourcesEnd);
    try {
      while (in.left() >= 12) {
        if (in.bytes(4) != "8BIM") break;
        const int id          = in.u16();
        const int nameLength  = in.u8();
        in.skip(nameLength + ((nameLength + 1) % 2));
        const quint32 size = in.u32();
        if (size > quint64(in.left())) break;
        const qint64 next = in.pos() + size + (size % 2);
        if (id == 0x03ED && size >= 16) {
          const double resolution = in.u32() / 65536.0;
          const int unit          = in.u16();
          const double dpi        = unit == 2 ? resolution * 2.54 : resolution;
          // Some writers put 1/65536 or 0 for "none": such a level would show
          // as nothing, so it takes the scene's dpi as a file without one.
          if (dpi >= MinPsdDpi && dpi <= MaxPsdDpi) m_dpi = dpi;
        }
        if (next > in.end()) break;
        in.seek(next);
      }
    } catch (const TImageException &) {
      // A damaged resource only loses the resolution.
    }
    in.restoreEnd(fullEnd);
    in.seek(resourcesEnd);
  }

  const quint32 layerSectionLength = in.u32();
  in.need(layerSectionLength);
  const qint64 layerSectionEnd = in.pos() + layerSectionLength;
  if (layerSectionLength > 0) {
    in.setEnd(layerSectionEnd);
    readLayerSection(in, layerSectionEnd);
    in.restoreEnd(m_fileSize);
  }
  in.seek(layerSectionEnd);

  // The flattened picture ends the file. Its size is checked here, so that
  // a header claiming a large picture in a small file fails before any
  // document-sized raster is made for it.
  m_imageDataOffset       = in.pos();
  const quint16 compression = in.u16();
  const qint64 planeCount   = m_compositeHasAlpha ? 4 : 3;
  const qint64 rowBytes     = qint64(m_width) * (m_depth / 8);
  if (compression == 0) {
    in.need(qint64(m_channels) * rowBytes * m_height);
  } else if (compression == 1) {
    in.need(qint64(m_channels) * m_height * 2);
    const std::vector<quint16> counts = in.u16Table(qint64(m_channels) * m_height);
    qint64 total = 0;
    for (qint64 k = 0; k < qint64(m_channels) * m_height; ++k) {
      const quint16 count = counts[size_t(k)];
      if (k < planeCount * m_height && count < minPackedRow(rowBytes))
        in.damaged("a packed row is too short");
      total += count;
    }
    in.need(total);
  } else if (compression == 2 || compression == 3) {
    // A zlib stream gives its length only when read: it must at least have
    // its header.
    in.need(2);
  } else {
    in.damaged("the picture has an unknown compression");
  }
  // Checked after the file is found whole, so that a cut file says so.
  if (qint64(m_width) * m_height > MaxPixels)
    psdFail(path, "a picture of " + std::to_string(m_width) + " x " + std::to_string(m_height) +
                      " pixels is larger than the largest read (" + std::to_string(MaxPixels) +
                      " pixels)");
}

void TPSDReader::readLayerSection(PsdInput &in, qint64 sectionEnd) {
  const quint32 infoLength = in.u32();
  in.need(infoLength);
  const qint64 infoEnd = in.pos() + infoLength;
  if (infoLength > 0) {
    in.setEnd(infoEnd);
    readLayerInfo(in);
    in.restoreEnd(sectionEnd);
  }
  in.seek(infoEnd);
  if (!m_layers.empty()) return;

  // Documents of 16 and 32 bits keep their layers in a block of their own
  // after the global mask. Damage there loses the layers, not the picture.
  try {
    readLayerBlocks(in, sectionEnd);
  } catch (const TImageException &e) {
    m_layers.clear();
    m_compositeHasAlpha = false;
    m_layerProblem      = QString::fromStdWString(e.TException::getMessage()).toStdString();
  }
  in.restoreEnd(sectionEnd);
}

// Blocks that do not add up end the walk quietly: only a layer block's own
// damage loses layers.
void TPSDReader::readLayerBlocks(PsdInput &in, qint64 sectionEnd) {
  if (in.left() < 4) return;
  const quint32 maskLength = in.u32();  // global layer mask
  if (maskLength > quint64(in.left())) return;
  in.skip(maskLength);
  const char *ownKey = m_depth == 16 ? "Lr16" : m_depth == 32 ? "Lr32" : nullptr;
  while (in.left() >= 12) {
    // Writers pad blocks to 2 or 4 bytes without counting it.
    QByteArray signature = in.bytes(4);
    for (int pad = 0; pad < 3 && signature != "8BIM" && signature != "8B64" && in.left() >= 8;
         ++pad)
      signature = signature.mid(1) + in.bytes(1);
    if (signature != "8BIM" && signature != "8B64") return;
    const QByteArray key = in.bytes(4);
    const quint32 size   = in.u32();
    if (size > quint64(in.left())) return;
    const qint64 dataEnd = in.pos() + size;
    if (key == "Lr16" || key == "Lr32") {
      if (!ownKey || key != ownKey) {
        m_layerProblem = "they are kept with " + std::string(key == "Lr16" ? "16" : "32") +
                         "-bit samples in a " + std::to_string(m_depth) + "-bit document";
      } else if (size > 0) {
        in.setEnd(dataEnd);
        readLayerInfo(in);
        in.restoreEnd(sectionEnd);
        m_layerProblem.clear();
        return;
      }
    }
    in.seek(dataEnd);
  }
}

void TPSDReader::readLayerInfo(PsdInput &in) {
  const qint64 infoEnd = in.end();
  const int signedCount = in.s16();
  // A negative count says the flattened picture keeps its transparency in
  // the channel after blue.
  m_compositeHasAlpha = signedCount < 0 && m_channels >= 4;
  const int count       = std::abs(signedCount);
  // A record takes at least 34 bytes: a count beyond that is a lie.
  if (qint64(count) * 34 > in.left()) in.damaged("the layer count is larger than the file");

  bool allHaveIds = true;  // every record but the closing ones of groups
  m_layers.reserve(size_t(count));
  for (int i = 0; i < count; ++i) {
    TPSDLayerInfo layer;
    layer.top    = in.s32();
    layer.left   = in.s32();
    layer.bottom = in.s32();
    layer.right  = in.s32();
    const qint64 h = qint64(layer.bottom) - layer.top, w = qint64(layer.right) - layer.left;
    if (h < 0 || w < 0 || h > 10 * qint64(MaxSide) || w > 10 * qint64(MaxSide))
      in.damaged("a layer has impossible bounds");
    const int channelCount = in.u16();
    if (channelCount > 56) in.damaged("a layer has too many channels");
    for (int c = 0; c < channelCount; ++c) {
      TPSDLayerInfo::Channel channel;
      channel.id     = in.s16();
      channel.length = in.u32();
      layer.channels.push_back(channel);
    }
    if (in.bytes(4) != "8BIM") in.damaged("a layer record has no blend signature");
    layer.blendMode = in.bytes(4).toStdString();
    layer.opacity = in.u8();
    in.skip(1);  // clipping
    const int flags = in.u8();
    layer.visible   = !(flags & 0x02);
    in.skip(1);

    const quint32 extraLength = in.u32();
    in.need(extraLength);
    const qint64 extraEnd = in.pos() + extraLength;
    in.setEnd(extraEnd);
    in.skip(in.u32());  // mask data
    in.skip(in.u32());  // blending ranges
    const int nameLength = in.u8();
    layer.name           = QString::fromLatin1(in.bytes(nameLength)).toStdWString();
    const int namePad    = (4 - (nameLength + 1) % 4) % 4;
    in.skip(std::min<qint64>(namePad, in.left()));
    bool hasId = false;
    while (in.left() >= 12) {
      const QByteArray signature = in.bytes(4);
      if (signature != "8BIM" && signature != "8B64") break;
      const QString key     = psdKeyText(in.bytes(4));
      const quint32 size    = in.u32();
      in.need(size);
      const qint64 dataEnd = in.pos() + size;
      if (key == "luni" && size >= 4) {
        const quint32 chars = in.u32();
        if (chars > (size - 4) / 2) in.damaged("a layer name is longer than its record");
        std::wstring name;
        for (quint32 k = 0; k < chars; ++k) name.push_back(wchar_t(in.u16()));
        while (!name.empty() && name.back() == 0) name.pop_back();
        layer.name = name;
      } else if (key == "lyid" && size >= 4) {
        layer.layerId = int(in.u32() & 0x7fffffff);
        hasId         = true;
      } else if ((key == "lsct" || key == "lsdk") && size >= 4) {
        const quint32 type = in.u32();
        layer.section      = type <= 3 ? TPSDLayerInfo::Section(type) : TPSDLayerInfo::Layer;
      }
      in.seek(dataEnd);
    }
    if (!hasId) layer.layerId = 0;
    in.restoreEnd(infoEnd);
    in.seek(extraEnd);
    m_layers.push_back(layer);
  }

  // The channel data follow the records in the same order.
  for (TPSDLayerInfo &layer : m_layers)
    for (TPSDLayerInfo::Channel &channel : layer.channels) {
      in.need(channel.length);
      channel.offset = in.pos();
      in.skip(channel.length);
    }

  // Layer ids must tell the layers apart: without them (or with repeats)
  // the place in the file is the id. A group's closing record is never
  // asked for by id, and may come without one.
  std::set<int> ids;
  int maxId = 0, withIds = 0;
  for (const TPSDLayerInfo &layer : m_layers)
    if (layer.layerId > 0) {
      ids.insert(layer.layerId);
      maxId = std::max(maxId, layer.layerId);
      ++withIds;
    } else if (layer.section != TPSDLayerInfo::GroupEnd)
      allHaveIds = false;
  if (!allHaveIds || int(ids.size()) != withIds || maxId > INT_MAX - count - 1) {
    for (size_t i = 0; i < m_layers.size(); ++i) m_layers[i].layerId = int(i) + 1;
  } else {
    for (size_t i = 0; i < m_layers.size(); ++i)
      if (m_layers[i].layerId <= 0) m_layers[i].layerId = maxId + 1 + int(i);
  }
}

const TPSDLayerInfo *TPSDReader::getLayer(int layerId) const {
  for (const TPSDLayerInfo &layer : m_layers)
    if (layer.layerId == layerId) return &layer;
  return nullptr;
}

void TPSDReader::drawLayer(QFile &file, const TPSDLayerInfo &layer, const TRaster32P &out) const {
  const int width = layer.right - layer.left, height = layer.bottom - layer.top;
  const int cx0 = std::max(layer.left, 0), cy0 = std::max(layer.top, 0);
  const int cx1 = std::min(layer.right, m_width), cy1 = std::min(layer.bottom, m_height);
  if (width <= 0 || height <= 0 || cx0 >= cx1 || cy0 >= cy1) return;

  const size_t planeSize = size_t(cx1 - cx0) * size_t(cy1 - cy0);
  PsdPlane planes[4] = {PsdPlane(planeSize, 0), PsdPlane(planeSize, 0), PsdPlane(planeSize, 0),
                        PsdPlane(planeSize, 255)};
  PsdInput in(file, m_path);
  for (const TPSDLayerInfo::Channel &channel : layer.channels) {
    const int index = layerPlaneIndex(channel.id);
    if (index < 0 || channel.length < 2) continue;
    in.seek(channel.offset);
    in.need(channel.length);
    decodeChannel(in, channel.offset + channel.length, m_depth, width, height, layer.left,
                  layer.top, cx0, cy0, cx1, cy1, planes[index]);
  }
  composePlanes(planes, layer.opacity, cx0, cy0, cx1, cy1, out);
}

TRaster32P TPSDReader::readLayer(int layerId) const {
  const TPSDLayerInfo *layer = getLayer(layerId);
  if (!layer) psdFail(m_path, "the PSD file has no layer " + std::to_string(layerId));
  QFile file(m_path.getQString());
  if (!file.open(QIODevice::ReadOnly))
    psdFail(m_path, "cannot open the file: " + file.errorString().toStdString());
  if (file.size() != m_fileSize) psdFail(m_path, "the file changed since it was read");

  TRaster32P out(m_width, m_height);
  out->clear();
  if (!layer->isGroup()) {
    drawLayer(file, *layer, out);
    return out;
  }

  // A group's members lie between its closing record and itself; nested
  // groups are walked through, hidden ones with their content left out.
  const size_t groupIndex = size_t(layer - m_layers.data());
  int depth = 0;
  size_t first = groupIndex;
  while (first > 0) {
    const TPSDLayerInfo &below = m_layers[first - 1];
    if (below.isGroup()) ++depth;
    if (below.section == TPSDLayerInfo::GroupEnd) {
      if (depth == 0) break;
      --depth;
    }
    --first;
  }
  // Walking down from the top, a group's record opens it and its closing
  // record ends it: a layer shows when it and every group around it do.
  std::vector<const TPSDLayerInfo *> shown;
  std::vector<bool> groupsVisible;
  for (size_t i = groupIndex; i > first; --i) {
    const TPSDLayerInfo &member = m_layers[i - 1];
    if (member.isGroup()) {
      groupsVisible.push_back(member.visible);
    } else if (member.section == TPSDLayerInfo::GroupEnd) {
      if (!groupsVisible.empty()) groupsVisible.pop_back();
    } else if (member.visible &&
               std::find(groupsVisible.begin(), groupsVisible.end(), false) ==
                   groupsVisible.end()) {
      shown.push_back(&member);
    }
  }
  for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
    TRaster32P picture(m_width, m_height);
    picture->clear();
    drawLayer(file, **it, picture);
    blendOver(out, picture, (*it)->blendMode);
  }
  return out;
}

TRaster32P TPSDReader::readComposite() const {
  QFile file(m_path.getQString());
  if (!file.open(QIODevice::ReadOnly))
    psdFail(m_path, "cannot open the file: " + file.errorString().toStdString());
  if (file.size() != m_fileSize) psdFail(m_path, "the file changed since it was read");
  PsdInput in(file, m_path);
  in.seek(m_imageDataOffset);
  const quint16 compression = in.u16();
  const int planeCount      = m_compositeHasAlpha ? 4 : 3;
  const size_t planeSize    = size_t(m_width) * size_t(m_height);
  PsdPlane planes[4] = {PsdPlane(planeSize, 0), PsdPlane(planeSize, 0), PsdPlane(planeSize, 0),
                        PsdPlane(planeSize, 255)};

  if (compression > 3) in.damaged("the picture has an unknown compression");
  // The planes follow each other, red first, as one run of rows.
  auto store = [&](int row, const unsigned char *samples) {
    std::copy(samples, samples + m_width,
              planes[row / m_height].begin() + std::ptrdiff_t(row % m_height) * m_width);
  };
  if (compression == 1) {
    const std::vector<quint16> counts = in.u16Table(qint64(m_channels) * m_height);
    decodeRows(in, compression, m_width, m_depth, planeCount * m_height, &counts, store);
  } else {
    decodeRows(in, compression, m_width, m_depth, planeCount * m_height, nullptr, store);
  }
  TRaster32P out(m_width, m_height);
  if (m_compositeHasAlpha && mattedWithWhite(planes, planeSize))
    unmatteFromWhite(planes, m_width, m_height, out);
  else
    composePlanes(planes, 255, 0, 0, m_width, m_height, out);
  return out;
}

void TPSDReader::setMemoryLimit(qint64 bytes) { memoryLimit = bytes; }

void TPSDReader::checkMemory(int bytesPerPixel) const {
  const qint64 limit = memoryLimit >= 0 ? memoryLimit.load()
                                        : TSystem::getFreeMemorySize(false) * qint64(1024);
  // An unknown amount of free memory leaves it to the allocator.
  if (limit >= 0 && qint64(m_width) * m_height * bytesPerPixel > limit) throw std::bad_alloc();
}

// A picture too large for the memory there is is a message for the user, not
// the end of the program that was painting it.
TRaster32P TPSDReader::loadLayer(int layerId) const {
  try {
    // The document-sized result, a member's picture and its planes.
    checkMemory(12);
    return readLayer(layerId);
  } catch (const std::bad_alloc &) {
    psdFail(m_path, "there is not enough memory for a picture of " + std::to_string(m_width) +
                        " x " + std::to_string(m_height) + " pixels");
  }
}

TRaster32P TPSDReader::loadComposite() const {
  try {
    // Four planes and the result.
    checkMemory(8);
    return readComposite();
  } catch (const std::bad_alloc &) {
    psdFail(m_path, "there is not enough memory for a picture of " + std::to_string(m_width) +
                        " x " + std::to_string(m_height) + " pixels");
  }
}
