#include "sgicodec.h"

#include "imagefileerror.h"
#include "texception.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

const int SgiHeaderSize = 512;
const quint16 SgiMagic  = 474;
// A run-length packet of two bytes gives at most 127 samples; files that
// claim more samples than that are not believed.
const qint64 SgiMaxRleGain = 64;

// Grey files fill red, green and blue from their first channel.
int targetChannel(int z, int zsize) {
  if (zsize <= 2) return z == 0 ? -1 : 3;
  return z;
}

class Reader {
  const uchar *m_data;
  qint64 m_size;
  const TFilePath &m_path;

public:
  int xsize = 0, ysize = 0, zsize = 0, bpc = 1;
  bool rle = false;
  std::vector<quint32> starts, lengths;

  Reader(const QByteArray &bytes, const TFilePath &path)
      : m_data(reinterpret_cast<const uchar *>(bytes.constData())),
        m_size(bytes.size()),
        m_path(path) {}

  void readHeader() {
    if (m_size < SgiHeaderSize) fail(m_path, "the file is too short for an SGI image");
    if (qFromBigEndian<quint16>(m_data) != SgiMagic) fail(m_path, "the file is not an SGI image");
    const int storage      = m_data[2];
    bpc                    = m_data[3];
    const int dimension    = qFromBigEndian<quint16>(m_data + 4);
    xsize                  = qFromBigEndian<quint16>(m_data + 6);
    ysize                  = qFromBigEndian<quint16>(m_data + 8);
    zsize                  = qFromBigEndian<quint16>(m_data + 10);
    const quint32 colormap = qFromBigEndian<quint32>(m_data + 104);
    if (storage > 1) fail(m_path, "unknown SGI storage kind " + std::to_string(storage));
    if (bpc != 1 && bpc != 2) fail(m_path, "unsupported SGI sample size " + std::to_string(bpc));
    if (colormap != 0) fail(m_path, "colour-mapped SGI images are not supported");
    if (dimension == 1)
      ysize = zsize = 1;
    else if (dimension == 2)
      zsize = 1;
    else if (dimension != 3)
      fail(m_path, "unsupported SGI dimension " + std::to_string(dimension));
    if (xsize <= 0 || ysize <= 0 || zsize <= 0) fail(m_path, "the SGI image is empty");
    if (xsize > MaxPictureSide || ysize > MaxPictureSide)
      fail(m_path, "the SGI image is too large");
    rle = storage == 1;

    const qint64 samples = qint64(xsize) * ysize * zsize;
    if (!rle) {
      if (SgiHeaderSize + samples * bpc > m_size) fail(m_path, "the SGI image is truncated");
      return;
    }
    const qint64 tableEntries = qint64(ysize) * zsize;
    if (SgiHeaderSize + tableEntries * 8 > m_size) fail(m_path, "the SGI image is truncated");
    if (samples > m_size * SgiMaxRleGain)
      fail(m_path, "the SGI image claims more pixels than the file can hold");
    starts.resize(size_t(tableEntries));
    lengths.resize(size_t(tableEntries));
    const uchar *p = m_data + SgiHeaderSize;
    for (qint64 i = 0; i < tableEntries; ++i, p += 4) starts[i] = qFromBigEndian<quint32>(p);
    for (qint64 i = 0; i < tableEntries; ++i, p += 4) lengths[i] = qFromBigEndian<quint32>(p);
  }

  quint16 sampleAt(qint64 pos) const {
    return bpc == 1 ? m_data[pos] : qFromBigEndian<quint16>(m_data + pos);
  }

  // One row of one channel, as 8- or 16-bit values.
  void readRow(int y, int z, std::vector<quint16> &row) const {
    if (!rle) {
      qint64 pos = SgiHeaderSize + (qint64(z) * ysize + y) * xsize * bpc;
      for (int x = 0; x < xsize; ++x, pos += bpc) row[x] = sampleAt(pos);
      return;
    }
    const size_t entry = size_t(qint64(z) * ysize + y);
    const qint64 begin = starts[entry], end = begin + qint64(lengths[entry]);
    if (begin < SgiHeaderSize || end > m_size) fail(m_path, "an SGI row lies outside the file");
    qint64 pos = begin;
    int x      = 0;
    while (true) {
      if (pos + bpc > end) fail(m_path, "an SGI row is cut short");
      const quint16 packet = sampleAt(pos);
      pos += bpc;
      const int count = packet & 0x7f;
      if (count == 0) break;
      if (x + count > xsize) fail(m_path, "an SGI row is longer than the image");
      if (packet & 0x80) {
        if (pos + qint64(count) * bpc > end) fail(m_path, "an SGI row is cut short");
        for (int i = 0; i < count; ++i, pos += bpc) row[x++] = sampleAt(pos);
      } else {
        if (pos + bpc > end) fail(m_path, "an SGI row is cut short");
        const quint16 value = sampleAt(pos);
        pos += bpc;
        std::fill(row.begin() + x, row.begin() + x + count, value);
        x += count;
      }
    }
    if (x != xsize) fail(m_path, "an SGI row is shorter than the image");
  }
};

template <class Pixel>
void setChannel(Pixel &p, int channel, quint16 v);

template <>
void setChannel<QRgb>(QRgb &p, int channel, quint16 v) {
  switch (channel) {
  case -1:
    p = qRgba(v, v, v, qAlpha(p));
    break;
  case 0:
    p = qRgba(v, qGreen(p), qBlue(p), qAlpha(p));
    break;
  case 1:
    p = qRgba(qRed(p), v, qBlue(p), qAlpha(p));
    break;
  case 2:
    p = qRgba(qRed(p), qGreen(p), v, qAlpha(p));
    break;
  case 3:
    p = qRgba(qRed(p), qGreen(p), qBlue(p), v);
    break;
  }
}

template <>
void setChannel<QRgba64>(QRgba64 &p, int channel, quint16 v) {
  switch (channel) {
  case -1:
    p.setRed(v), p.setGreen(v), p.setBlue(v);
    break;
  case 0:
    p.setRed(v);
    break;
  case 1:
    p.setGreen(v);
    break;
  case 2:
    p.setBlue(v);
    break;
  case 3:
    p.setAlpha(v);
    break;
  }
}

template <class Pixel>
void fillImage(const Reader &reader, QImage &image) {
  std::vector<quint16> row(size_t(reader.xsize));
  const int channels = std::min(reader.zsize, 4);
  for (int z = 0; z < channels; ++z) {
    const int target = targetChannel(z, reader.zsize);
    for (int y = 0; y < reader.ysize; ++y) {
      reader.readRow(y, z, row);
      // SGI rows go bottom to top.
      Pixel *dst = reinterpret_cast<Pixel *>(image.scanLine(reader.ysize - 1 - y));
      for (int x = 0; x < reader.xsize; ++x) setChannel(dst[x], target, row[x]);
    }
  }
}

void putSample(QByteArray &out, int &pos, quint16 v, int bpc) {
  if (bpc == 1)
    out[pos++] = char(v);
  else {
    qToBigEndian<quint16>(v, out.data() + pos);
    pos += 2;
  }
}

}  // namespace

QImage SgiCodec::read(const QByteArray &bytes, const TFilePath &path) {
  Reader reader(bytes, path);
  reader.readHeader();
  QImage image;
  if (reader.bpc == 1) {
    image = QImage(reader.xsize, reader.ysize, QImage::Format_ARGB32);
    if (image.isNull()) fail(path, "not enough memory for the SGI image");
    image.fill(QColor(0, 0, 0, 255));
    fillImage<QRgb>(reader, image);
  } else {
    image = QImage(reader.xsize, reader.ysize, QImage::Format_RGBA64);
    if (image.isNull()) fail(path, "not enough memory for the SGI image");
    image.fill(QColor(0, 0, 0, 255));
    fillImage<QRgba64>(reader, image);
  }
  return image;
}

QByteArray SgiCodec::write(const QImage &source, int channels, int bpc) {
  channels = channels == 1 || channels == 3 ? channels : 4;
  bpc      = bpc == 2 ? 2 : 1;
  const QImage image =
      source.convertToFormat(bpc == 1 ? QImage::Format_ARGB32 : QImage::Format_RGBA64);
  const int lx = image.width(), ly = image.height();
  const qint64 total = SgiHeaderSize + qint64(lx) * ly * channels * bpc;
  if (image.isNull() || lx > 65535 || ly > 65535 || total > (qint64(1) << 30) * 2 - 1)
    return QByteArray();

  QByteArray out(int(total), '\0');
  uchar *h = reinterpret_cast<uchar *>(out.data());
  qToBigEndian<quint16>(SgiMagic, h);
  h[2] = 0;
  h[3] = uchar(bpc);
  qToBigEndian<quint16>(channels == 1 ? 2 : 3, h + 4);
  qToBigEndian<quint16>(quint16(lx), h + 6);
  qToBigEndian<quint16>(quint16(ly), h + 8);
  qToBigEndian<quint16>(quint16(channels), h + 10);
  qToBigEndian<quint32>(0, h + 12);
  qToBigEndian<quint32>(bpc == 1 ? 255 : 65535, h + 16);

  int pos = SgiHeaderSize;
  for (int z = 0; z < channels; ++z) {
    for (int y = 0; y < ly; ++y) {
      const uchar *line = image.constScanLine(ly - 1 - y);
      for (int x = 0; x < lx; ++x) {
        quint16 r, g, b, a;
        if (bpc == 1) {
          const QRgb p = reinterpret_cast<const QRgb *>(line)[x];
          r = quint16(qRed(p)), g = quint16(qGreen(p)), b = quint16(qBlue(p));
          a = quint16(qAlpha(p));
        } else {
          const QRgba64 p = reinterpret_cast<const QRgba64 *>(line)[x];
          r = p.red(), g = p.green(), b = p.blue(), a = p.alpha();
        }
        quint16 v;
        if (channels == 1)
          v = quint16((quint32(r) * 11 + quint32(g) * 16 + quint32(b) * 5) / 32);
        else
          v = z == 0 ? r : z == 1 ? g : z == 2 ? b : a;
        putSample(out, pos, v, bpc);
      }
    }
  }
  return out;
}
