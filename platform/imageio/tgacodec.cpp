#include "tgacodec.h"

#include "imagefileerror.h"
#include "texception.h"

#include <QtEndian>

#include <algorithm>

#include <vector>

namespace {

const int TgaHeaderSize = 18;
// A run-length packet of 1 + n bytes gives at most 128 pixels.
const qint64 TgaMaxRleGain = 128;

enum ImageType {
  ColorMapped    = 1,
  TrueColor      = 2,
  Grey           = 3,
  RleColorMapped = 9,
  RleTrueColor   = 10,
  RleGrey        = 11
};

// One pixel of depth bits at p, as ARGB.
QRgb decodePixel(const uchar *p, int depth, bool grey, bool useAlpha) {
  switch (depth) {
  case 8:
    return qRgb(p[0], p[0], p[0]);
  case 15:
  case 16: {
    if (grey) return qRgba(p[0], p[0], p[0], useAlpha ? p[1] : 255);
    const quint16 v = quint16(p[0] | (p[1] << 8));
    const int r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
    const int a = depth == 16 && useAlpha ? ((v & 0x8000) ? 255 : 0) : 255;
    return qRgba(r * 255 / 31, g * 255 / 31, b * 255 / 31, a);
  }
  case 24:
    return qRgb(p[2], p[1], p[0]);
  default:
    return qRgba(p[2], p[1], p[0], useAlpha ? p[3] : 255);
  }
}

}  // namespace

QImage TgaCodec::read(const QByteArray &bytes, const TFilePath &path) {
  const qint64 size = bytes.size();
  const uchar *data = reinterpret_cast<const uchar *>(bytes.constData());
  if (size < TgaHeaderSize) fail(path, "the file is too short for a Targa picture");

  const int idLength     = data[0];
  const int colorMapType = data[1];
  const int type         = data[2];
  const int mapFirst     = qFromLittleEndian<quint16>(data + 3);
  const int mapLength    = qFromLittleEndian<quint16>(data + 5);
  const int mapDepth     = data[7];
  const int lx           = qFromLittleEndian<quint16>(data + 12);
  const int ly           = qFromLittleEndian<quint16>(data + 14);
  const int depth        = data[16];
  const int descriptor   = data[17];
  const bool rle         = type >= RleColorMapped;
  const int baseType     = rle ? type - 8 : type;

  if (baseType != ColorMapped && baseType != TrueColor && baseType != Grey)
    fail(path, "unsupported Targa picture type " + std::to_string(type));
  if (colorMapType > 1) fail(path, "the file is not a Targa picture");
  if (lx == 0 || ly == 0) fail(path, "the Targa picture is empty");
  if (lx > MaxPictureSide || ly > MaxPictureSide) fail(path, "the Targa picture is too large");

  const bool grey     = baseType == Grey;
  const bool useAlpha = (descriptor & 0x0f) != 0;
  if (baseType == ColorMapped) {
    if (colorMapType != 1 || depth != 8) fail(path, "unsupported Targa colour map");
    if (mapDepth != 15 && mapDepth != 16 && mapDepth != 24 && mapDepth != 32)
      fail(path, "unsupported Targa colour map depth " + std::to_string(mapDepth));
  } else if (grey ? depth != 8 && depth != 16
                  : depth != 15 && depth != 16 && depth != 24 && depth != 32) {
    fail(path, "unsupported Targa pixel depth " + std::to_string(depth));
  }

  qint64 pos = TgaHeaderSize + idLength;
  std::vector<QRgb> palette;
  if (colorMapType == 1) {
    const int entryBytes = (mapDepth + 7) / 8;
    if (pos + qint64(mapLength) * entryBytes > size) fail(path, "the Targa picture is truncated");
    if (baseType == ColorMapped) {
      palette.resize(size_t(mapLength));
      for (int i = 0; i < mapLength; ++i)
        palette[i] = decodePixel(data + pos + i * entryBytes, mapDepth, false, useAlpha);
    }
    pos += qint64(mapLength) * entryBytes;
  }

  const int bpp         = (depth + 7) / 8;
  const qint64 pixels   = qint64(lx) * ly;
  const qint64 dataLeft = size - pos;
  if (!rle && pixels * bpp > dataLeft) fail(path, "the Targa picture is truncated");
  if (rle && pixels > dataLeft * TgaMaxRleGain)
    fail(path, "the Targa picture claims more pixels than the file can hold");

  QImage image(lx, ly, QImage::Format_ARGB32);
  if (image.isNull()) fail(path, "not enough memory for the Targa picture");

  auto toColor = [&](const uchar *p) -> QRgb {
    if (baseType != ColorMapped) return decodePixel(p, depth, grey, useAlpha);
    const int index = p[0] - mapFirst;
    if (index < 0 || index >= int(palette.size()))
      fail(path, "a Targa pixel is outside the colour map");
    return palette[size_t(index)];
  };
  // Pixels come in file order; the descriptor says where the first one goes.
  const bool topFirst   = descriptor & 0x20;
  const bool rightFirst = descriptor & 0x10;
  qint64 n              = 0;
  // The buffer and the place are taken once: a look-up per pixel costs more
  // than the decoding itself.
  uchar *const bits       = image.bits();
  const qsizetype stride  = image.bytesPerLine();
  int x = 0, y = 0;
  QRgb *row = nullptr;
  auto put  = [&](QRgb color) {
    if (x == 0) row = reinterpret_cast<QRgb *>(bits + stride * (topFirst ? y : ly - 1 - y));
    row[rightFirst ? lx - 1 - x : x] = color;
    if (++x == lx) {
      x = 0;
      ++y;
    }
    ++n;
  };

  if (!rle) {
    for (const uchar *p = data + pos; n < pixels; p += bpp) put(toColor(p));
    return image;
  }
  while (n < pixels) {
    if (pos >= size) fail(path, "the Targa picture is truncated");
    const int packet = data[pos++];
    const int count  = (packet & 0x7f) + 1;
    if (n + count > pixels) fail(path, "a Targa run goes past the picture");
    if (packet & 0x80) {
      if (pos + bpp > size) fail(path, "the Targa picture is truncated");
      const QRgb color = toColor(data + pos);
      pos += bpp;
      // A run fills along its row at once; put() starts each row.
      for (int left = count; left > 0;) {
        if (rightFirst || x == 0) {
          put(color);
          --left;
          continue;
        }
        const int fill = std::min(left, lx - x);
        std::fill_n(row + x, fill, color);
        x += fill;
        n += fill;
        left -= fill;
        if (x == lx) {
          x = 0;
          ++y;
        }
      }
    } else {
      if (pos + qint64(count) * bpp > size) fail(path, "the Targa picture is truncated");
      for (int i = 0; i < count; ++i, pos += bpp) put(toColor(data + pos));
    }
  }
  return image;
}

QByteArray TgaCodec::write(const QImage &source, bool alpha) {
  const QImage image = source.convertToFormat(QImage::Format_ARGB32);
  const int lx = image.width(), ly = image.height();
  const int bpp      = alpha ? 4 : 3;
  const qint64 total = TgaHeaderSize + qint64(lx) * ly * bpp;
  if (image.isNull() || lx > 65535 || ly > 65535 || total > (qint64(1) << 30) * 2 - 1)
    return QByteArray();

  QByteArray out(int(total), '\0');
  uchar *h = reinterpret_cast<uchar *>(out.data());
  h[2]     = TrueColor;
  qToLittleEndian<quint16>(quint16(lx), h + 12);
  qToLittleEndian<quint16>(quint16(ly), h + 14);
  h[16] = uchar(8 * bpp);
  h[17] = alpha ? 8 : 0;  // alpha bits; bottom row first

  uchar *p = h + TgaHeaderSize;
  for (int y = ly - 1; y >= 0; --y) {
    const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
    for (int x = 0; x < lx; ++x) {
      *p++ = uchar(qBlue(row[x]));
      *p++ = uchar(qGreen(row[x]));
      *p++ = uchar(qRed(row[x]));
      if (alpha) *p++ = uchar(qAlpha(row[x]));
    }
  }
  return out;
}
