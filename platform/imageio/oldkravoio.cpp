#include "oldkravoio.h"

#include "imagefileerror.h"
#include "kravorasterformats.h"
#include "replacingfile.h"
#include "texception.h"
#include "tsystem.h"

#include <QFile>
#include <QMutexLocker>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

QByteArray readAt(QIODevice &device, qint64 offset, qint64 length, const TFilePath &name) {
  if (offset < 0 || length < 0 || offset > device.size() || length > device.size() - offset ||
      !device.seek(offset))
    fail(name, "The file is truncated.");
  const QByteArray bytes = device.read(length);
  if (bytes.size() != length) fail(name, "The file is truncated.");
  return bytes;
}

// Runs the pixel data through: checks it covers exactly n pixels and, with a
// destination, writes them there.
void decodeRuns(const QByteArray &data, bool unpainted, quint32 *dst, qint64 n,
                const TFilePath &name) {
  const uchar *p   = reinterpret_cast<const uchar *>(data.constData());
  const int step   = unpainted ? 3 : 5;
  const qint64 end = data.size();
  qint64 pos = 0, done = 0;
  while (pos < end) {
    if (end - pos < step) fail(name, "A frame's pixel data is damaged.");
    const qint64 count = qint64(p[pos]) + 1;
    if (count > n - done) fail(name, "A frame's pixel data is damaged.");
    if (dst) {
      const quint32 word = unpainted ? TPixelCM32(p[pos + 1], 0, p[pos + 2]).getValue()
                                     : qFromBigEndian<quint32>(p + pos + 1);
      std::fill_n(dst + done, count, word);
    }
    pos += step;
    done += count;
  }
  if (done != n) fail(name, "A frame's pixel data is damaged.");
}

QByteArray encodeRuns(const TRasterCM32P &raster, const TRect &box, bool unpainted,
                      const TFilePath &path) {
  QByteArray data;
  if (box.isEmpty()) return data;
  auto flush = [&](quint32 word, int count) {
    data.append(char(count - 1));
    if (unpainted) {
      const TPixelCM32 pixel(word);
      if (pixel.getPaint() != 0 || pixel.getInk() > 255)
        fail(path, "An unpainted level holds only inks up to 255.");
      data.append(char(pixel.getInk()));
      data.append(char(pixel.getTone()));
    } else {
      char b[4];
      qToBigEndian(word, b);
      data.append(b, 4);
    }
  };
  quint32 word = 0;
  int count    = 0;
  for (int y = box.y0; y <= box.y1; ++y) {
    const TPixelCM32 *row = raster->pixels(y);
    for (int x = box.x0; x <= box.x1; ++x) {
      const quint32 v = row[x].getValue();
      if (count > 0 && (v != word || count == 256)) {
        flush(word, count);
        count = 0;
      }
      word = v;
      ++count;
    }
  }
  flush(word, count);
  return data;
}

}  // namespace

OldKravoIo::Level OldKravoIo::readIndex(QIODevice &device, const TFilePath &name) {
  const QByteArray header = readAt(device, 0, kHeaderSize, name);
  const uchar *h          = reinterpret_cast<const uchar *>(header.constData());
  Level level;
  if (std::memcmp(h, "KVX1", 4) == 0)
    level.unpainted = false;
  else if (std::memcmp(h, "KVU1", 4) == 0)
    level.unpainted = true;
  else
    fail(name, "This is not an old Kravo level.");
  const int count = qFromBigEndian<quint16>(h + 4);
  const int lx = qFromBigEndian<quint16>(h + 6), ly = qFromBigEndian<quint16>(h + 8);
  // A level without frames has no size to speak of: its writer gives 0 x 0.
  if ((count > 0 && (lx < 1 || ly < 1)) || qint64(lx) * ly > kMaxPixels)
    fail(name, "The level's size is out of range.");
  // Every frame read costs the level's size: checked against the bytes of
  // the frames once they are known.
  if (!frameFitsBytes(qint64(lx) * ly, device.size()))
    fail(name, "The level's size is too large for its file.");
  level.size = TDimension(lx, ly);
  level.dpi  = qFromBigEndian<quint16>(h + 10);

  const TRect bounds(0, 0, lx - 1, ly - 1);
  const qint64 levelPixels = qint64(lx) * ly;
  qint64 pos = kHeaderSize;
  for (int i = 0; i < count; ++i) {
    if (!levelFitsFile(levelPixels * (i + 1), device.size()))
      fail(name, "The level has too many frames of its size for its file.");
    const QByteArray record = readAt(device, pos, kRecordSize, name);
    const uchar *r          = reinterpret_cast<const uchar *>(record.constData());
    const char letter       = char(r[2]);
    if (letter != 0 && (letter < 'a' || letter > 'z')) fail(name, "A frame id is damaged.");
    Frame frame;
    frame.fid = TFrameId(qFromBigEndian<quint16>(r), letter);
    TRect box(qFromBigEndian<qint16>(r + 3), qFromBigEndian<qint16>(r + 5),
              qFromBigEndian<qint16>(r + 7), qFromBigEndian<qint16>(r + 9));
    if (box.isEmpty())
      box = TRect();
    else if (!bounds.contains(box))
      fail(name, "A frame's save box lies outside the level.");
    frame.saveBox = box;
    frame.offset  = pos + kRecordSize;
    frame.length  = qFromBigEndian<quint32>(r + 11);
    if (frame.length > device.size() - frame.offset) fail(name, "The file is truncated.");
    // Each run of the pixel data covers at most 256 pixels.
    const qint64 boxPixels = box.isEmpty() ? 0 : qint64(box.getLx()) * box.getLy();
    if (boxPixels > frame.length / (level.unpainted ? 3 : 5) * 256)
      fail(name, "A frame's pixel data is damaged.");
    if (!frameFitsBytes(levelPixels, kRecordSize + frame.length))
      fail(name, QString("Frame %1 holds too little data for the level's size.")
                     .arg(QString::number(frame.fid.getNumber()) + frame.fid.getLetter()));
    if (!level.frames.emplace(frame.fid, frame).second)
      fail(name, "A frame id appears twice.");
    pos = frame.offset + frame.length;
  }
  return level;
}

TKravoImageP OldKravoIo::readFrame(QIODevice &device, const Level &level, const Frame &frame,
                                   const TFilePath &name) {
  const QByteArray data = readAt(device, frame.offset, frame.length, name);
  const TRect box       = frame.saveBox;
  const qint64 pixels   = box.isEmpty() ? 0 : qint64(box.getLx()) * box.getLy();
  decodeRuns(data, level.unpainted, nullptr, pixels, name);

  TRasterCM32P raster(level.size);
  raster->clear();
  if (pixels > 0) {
    std::unique_ptr<quint32[]> words(new quint32[size_t(pixels)]);
    decodeRuns(data, level.unpainted, words.get(), pixels, name);
    const int boxLx = box.getLx();
    for (int y = box.y0; y <= box.y1; ++y)
      std::memcpy(static_cast<void *>(raster->pixels(y) + box.x0),
                  words.get() + qint64(y - box.y0) * boxLx, size_t(boxLx) * 4);
  }
  TKravoImageP image(raster, box);
  image->setDpi(level.dpi, level.dpi);
  return image;
}

void OldKravoIo::write(const TFilePath &path,
                       const std::map<TFrameId, TKravoImageP> &frames) {
  const bool unpainted = path.getType() == "kvu";
  if (frames.size() > 0xffff) fail(path, "The layout holds at most 65535 frames.");
  TDimension size;
  double dpi = 0;
  for (const auto &item : frames) {
    const TFrameId &fid       = item.first;
    const TKravoImageP &image = item.second;
    const TRasterCM32P raster = image ? image->getCMapped() : TRasterCM32P();
    const QString letter      = fid.getLetter();
    if (!raster) fail(path, "Every frame must be a Kravo raster image.");
    if (fid.getNumber() < 0 || fid.getNumber() > 0xffff || letter.size() > 1 ||
        (letter.size() == 1 && (letter[0] < 'a' || letter[0] > 'z')))
      fail(path, "The layout cannot hold this frame id.");
    if (size == TDimension()) {
      size = raster->getSize();
      double dpiy;
      image->getDpi(dpi, dpiy);
    }
    if (raster->getSize() != size || size.lx > 0x7fff || size.ly > 0x7fff)
      fail(path, "Every frame must have the same size, below 32768.");
  }
  if (qint64(size.lx) * size.ly > kMaxPixels) fail(path, "The level's size is out of range.");

  const qint64 levelPixels = qint64(size.lx) * size.ly;
  QByteArray body;
  for (const auto &item : frames) {
    const TFrameId &fid       = item.first;
    const TKravoImageP &image = item.second;
    const TRasterCM32P raster = image->getCMapped();
    const QString letter      = fid.getLetter();
    TRect box                 = image->getSavebox();
    QByteArray data           = encodeRuns(raster, box, unpainted, path);
    if (!frameFitsBytes(levelPixels, kRecordSize + data.size())) {
      box  = raster->getBounds();
      data = encodeRuns(raster, box, unpainted, path);
    }
    char record[kRecordSize];
    qToBigEndian(quint16(fid.getNumber()), record);
    record[2]           = letter.isEmpty() ? 0 : char(letter[0].toLatin1());
    const TRect written = box.isEmpty() ? TRect(0, 0, -1, -1) : box;
    const qint16 xy[4]  = {qint16(written.x0), qint16(written.y0), qint16(written.x1),
                           qint16(written.y1)};
    for (int k = 0; k < 4; ++k) qToBigEndian(xy[k], record + 3 + 2 * k);
    qToBigEndian(quint32(data.size()), record + 11);
    body.append(record, kRecordSize);
    body += data;
  }
  const qint64 allFramesPixels = levelPixels * qint64(frames.size());
  if (!levelFitsFile(allFramesPixels, kHeaderSize + body.size()))
    fail(path, QString("The level cannot be saved: its frames hold %1 million pixels together, "
                       "more than the %2 million a file of its size may hold.")
                   .arg(allFramesPixels / 1000000)
                   .arg(std::max(kFreeLevelPixels, kPixelsPerByte * (kHeaderSize + body.size())) /
                        1000000));

  char header[kHeaderSize] = {};
  std::memcpy(header, unpainted ? "KVU1" : "KVX1", 4);
  qToBigEndian(quint16(frames.size()), header + 4);
  qToBigEndian(quint16(size.lx), header + 6);
  qToBigEndian(quint16(size.ly), header + 8);
  qToBigEndian(quint16(qBound(0.0, dpi, 65535.0)), header + 10);

  ReplacingFile file(path);
  file.write(header, kHeaderSize);
  file.write(body);
  file.commit();
}

namespace {

class OldKravoFrameReader final : public TImageReader {
  TSmartPointerT<TLevelReaderOldKravo> m_level;
  TFrameId m_fid;

public:
  OldKravoFrameReader(TLevelReaderOldKravo *level, const TFrameId &fid)
      : TImageReader(level->getFilePath()), m_level(level), m_fid(fid) {}
  TImageP load() override { return m_level->loadFrame(m_fid); }
};

}  // namespace

TLevelReaderOldKravo::TLevelReaderOldKravo(const TFilePath &path) : TLevelReader(path) {}
TLevelReaderOldKravo::~TLevelReaderOldKravo() = default;

void TLevelReaderOldKravo::ensureLoaded() {
  if (m_loaded) return;
  QFile file(getFilePath().getQString());
  openForReading(file, getFilePath());
  m_level  = OldKravoIo::readIndex(file, getFilePath());
  m_loaded = true;
}

OldKravoIo::Level TLevelReaderOldKravo::getLevel() {
  QMutexLocker guard(&m_mutex);
  ensureLoaded();
  return m_level;
}

TLevelP TLevelReaderOldKravo::loadInfo() {
  const OldKravoIo::Level index = getLevel();
  TLevelP level;
  level->setName(getFilePath().getName());
  for (const auto &item : index.frames) level->setFrame(item.first, TImageP());
  return level;
}

TSmartPointerT<TImageReader> TLevelReaderOldKravo::getFrameReader(const TFrameId &fid) {
  QMutexLocker guard(&m_mutex);
  try {
    ensureLoaded();
  } catch (const TException &) {
    // Reported by load().
  }
  if (m_loaded && !m_level.frames.count(fid)) return TSmartPointerT<TImageReader>();
  return TSmartPointerT<TImageReader>(new OldKravoFrameReader(this, fid));
}

TPalette *TLevelReaderOldKravo::getPalette() {
  QMutexLocker guard(&m_mutex);
  if (!m_paletteLoaded) {
    m_palette = KravoRasterFormats::loadPalette(getFilePath().withNoFrame().withType("plt"));
    m_paletteLoaded = true;
  }
  return m_palette.getPointer();
}

TKravoImageP TLevelReaderOldKravo::loadFrame(const TFrameId &fid) {
  OldKravoIo::Level level;
  OldKravoIo::Frame frame;
  {
    QMutexLocker guard(&m_mutex);
    ensureLoaded();
    auto it = m_level.frames.find(fid);
    if (it == m_level.frames.end())
      fail(getFilePath(), QString("The level has no frame %1.")
                              .arg(QString::number(fid.getNumber()) + fid.getLetter()));
    level.unpainted = m_level.unpainted;
    level.size      = m_level.size;
    level.dpi       = m_level.dpi;
    frame           = it->second;
  }
  QFile file(getFilePath().getQString());
  openForReading(file, getFilePath());
  return OldKravoIo::readFrame(file, level, frame, getFilePath());
}
