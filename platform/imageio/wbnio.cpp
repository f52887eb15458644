#include "wbnio.h"

#include "kravorasterformats.h"
#include "replacingfile.h"
#include "imagefileerror.h"
#include "tcores.h"
#include "texception.h"

#include <QFile>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <exception>
#include <memory>
#include <set>
#include <thread>
#include <type_traits>

static_assert(sizeof(TPixelCM32) == 4 && std::is_trivially_copyable<TPixelCM32>::value,
              "pixel words are copied as they are");

namespace {

const char kMagic[8] = {'\x89', 'W', 'B', 'N', '\r', '\n', '\x1a', '\n'};
// Number, letter length, size, save box, dpi, codec, offset, length, code length.
const int kMinEntrySize = 4 + 1 + 8 + 16 + 16 + 1 + 8 + 8 + 4;
const quint32 kRunFlag  = 0x80000000u;
const quint32 kMaxCount = 0x7fffffffu;
// Shorter repeats stay in a literal: a run token costs two words.
const int kMinRun = 3;

// Bounds-checked reading of little-endian numbers out of a byte range.
class Cursor {
  const uchar *m_p, *m_end;
  const TFilePath &m_name;

public:
  Cursor(const QByteArray &bytes, const TFilePath &name)
      : m_p(reinterpret_cast<const uchar *>(bytes.constData()))
      , m_end(m_p + bytes.size())
      , m_name(name) {}

  qint64 left() const { return m_end - m_p; }
  void need(qint64 n) const {
    if (left() < n) fail(m_name, "The frame table is truncated.");
  }
  quint8 u8() {
    need(1);
    return *m_p++;
  }
  quint16 u16() { return take<quint16>(); }
  quint32 u32() { return take<quint32>(); }
  qint32 i32() { return take<qint32>(); }
  quint64 u64() { return take<quint64>(); }
  double f64() {
    const quint64 bits = u64();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  QByteArray bytes(int n) {
    need(n);
    QByteArray b(reinterpret_cast<const char *>(m_p), n);
    m_p += n;
    return b;
  }

private:
  template <class T>
  T take() {
    need(sizeof(T));
    const T v = qFromLittleEndian<T>(m_p);
    m_p += sizeof(T);
    return v;
  }
};

class Output {
  QByteArray &m_bytes;

public:
  explicit Output(QByteArray &bytes) : m_bytes(bytes) {}
  void u8(quint8 v) { m_bytes.append(char(v)); }
  void u16(quint16 v) { put(v); }
  void u32(quint32 v) { put(v); }
  void i32(qint32 v) { put(v); }
  void u64(quint64 v) { put(v); }
  void f64(double v) {
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    put(bits);
  }

private:
  template <class T>
  void put(T v) {
    char b[sizeof(T)];
    qToLittleEndian(v, b);
    m_bytes.append(b, int(sizeof(T)));
  }
};

bool fitsWbn(const TDimension &size) {
  return size.lx >= 1 && size.ly >= 1 && size.lx <= WbnIo::kMaxSide && size.ly <= WbnIo::kMaxSide &&
         qint64(size.lx) * size.ly <= WbnIo::kMaxPixels;
}

bool isSaneDpi(double dpi) { return std::isfinite(dpi) && dpi >= 0 && dpi < 1e6; }

qint64 boxPixels(const TRect &box) {
  return box.isEmpty() ? 0 : qint64(box.getLx()) * box.getLy();
}

// The largest stored size a chunk of n bytes can take (zlib's worst case plus
// qCompress's size prefix), so that longer chunks are refused unread.
qint64 chunkBound(qint64 n) { return n + n / 1000 + 64 + 4; }

// The longest run code n words can take: a literal costs one word more than
// its pixels and is always followed by a run of three or more, or by the end.
qint64 maxCodeLength(qint64 n) { return n > 0 ? 4 * n + 8 : 0; }

// The run code of n contiguous words; dst has room for maxCodeLength(n) bytes.
int encodeWbnRuns(const quint32 *src, qint64 n, uchar *dst, qint64 maxCount = kMaxCount) {
  uchar *out = dst;
  auto put   = [&out](quint32 v) {
    qToLittleEndian(v, out);
    out += 4;
  };
  qint64 i = 0;
  while (i < n) {
    qint64 j = i + 1;
    while (j < n && src[j] == src[i] && j - i < maxCount) ++j;
    if (j - i >= kMinRun) {
      put(kRunFlag | quint32(j - i));
      put(src[i]);
      i = j;
      continue;
    }
    const qint64 start = i;
    while (i < n && i - start < maxCount) {
      if (i + 2 < n && src[i] == src[i + 1] && src[i] == src[i + 2]) break;
      ++i;
    }
    put(quint32(i - start));
    if (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
      std::memcpy(out, src + start, size_t(i - start) * 4);
      out += (i - start) * 4;
    } else {
      for (qint64 k = start; k < i; ++k) put(src[k]);
    }
  }
  return int(out - dst);
}

// Fills exactly n words from the run code, or throws. A null dst only checks
// the code, so that a damaged frame allocates nothing.
void decodeWbnRuns(const uchar *code, qint64 size, quint32 *dst, qint64 n, const TFilePath &name) {
  qint64 pos = 0, done = 0;
  while (pos < size) {
    if (size - pos < 4) fail(name, "A frame's pixel data is damaged.");
    const quint32 control = qFromLittleEndian<quint32>(code + pos);
    pos += 4;
    const qint64 count = control & kMaxCount;
    if (count == 0 || count > n - done) fail(name, "A frame's pixel data is damaged.");
    if (control & kRunFlag) {
      if (size - pos < 4) fail(name, "A frame's pixel data is damaged.");
      if (dst) std::fill_n(dst + done, count, qFromLittleEndian<quint32>(code + pos));
      pos += 4;
    } else {
      if ((size - pos) / 4 < count) fail(name, "A frame's pixel data is damaged.");
      if (!dst) {
      } else if (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        std::memcpy(dst + done, code + pos, size_t(count) * 4);
      } else {
        for (qint64 k = 0; k < count; ++k)
          dst[done + k] = qFromLittleEndian<quint32>(code + pos + 4 * k);
      }
      pos += count * 4;
    }
    done += count;
  }
  if (done != n) fail(name, "A frame's pixel data is damaged.");
}

QByteArray zlibChunks(const QByteArray &code) {
  QByteArray out;
  for (int pos = 0; pos < code.size(); pos += WbnIo::kChunkSize) {
    const int n            = std::min(WbnIo::kChunkSize, code.size() - pos);
    const uchar *data      = reinterpret_cast<const uchar *>(code.constData()) + pos;
    const QByteArray chunk = qCompress(data, n, 1);
    Output(out).u32(quint32(chunk.size()));
    out += chunk;
  }
  return out;
}

QByteArray unzipChunks(const QByteArray &block, quint32 codeLength, const TFilePath &name) {
  // Grows with what really decompresses, not with what the table claims.
  QByteArray code;
  const uchar *p = reinterpret_cast<const uchar *>(block.constData());
  qint64 pos = 0, left = codeLength;
  while (left > 0) {
    const qint64 expected = std::min<qint64>(left, WbnIo::kChunkSize);
    if (block.size() - pos < 4) fail(name, "A frame's compressed data is truncated.");
    const qint64 stored = qFromLittleEndian<quint32>(p + pos);
    pos += 4;
    if (stored < 4 || stored > chunkBound(expected) || stored > block.size() - pos ||
        qFromBigEndian<quint32>(p + pos) != expected)
      fail(name, "A frame's compressed data is damaged.");
    const QByteArray chunk = qUncompress(p + pos, int(stored));
    if (chunk.size() != expected) fail(name, "A frame's compressed data is damaged.");
    code += chunk;
    pos += stored;
    left -= expected;
  }
  if (pos != block.size()) fail(name, "A frame's compressed data is damaged.");
  return code;
}

QByteArray tableBytes(const WbnIo::FrameTable &table) {
  QByteArray bytes;
  Output out(bytes);
  for (const auto &item : table) {
    const WbnIo::FrameEntry &e = item.second;
    const QByteArray letter    = e.fid.getLetter().toUtf8();
    out.i32(e.fid.getNumber());
    out.u8(quint8(letter.size()));
    bytes += letter;
    out.u32(quint32(e.size.lx));
    out.u32(quint32(e.size.ly));
    const TRect box = e.saveBox.isEmpty() ? TRect(0, 0, -1, -1) : e.saveBox;
    out.i32(box.x0);
    out.i32(box.y0);
    out.i32(box.x1);
    out.i32(box.y1);
    out.f64(e.dpix);
    out.f64(e.dpiy);
    out.u8(e.codec);
    out.u64(e.offset);
    out.u64(e.length);
    out.u32(e.codeLength);
  }
  return bytes;
}

QByteArray headerBytes(const WbnIo::Header &h) {
  QByteArray bytes(kMagic, 8);
  Output out(bytes);
  out.u16(h.major);
  out.u16(h.minor);
  out.u32(quint32(h.frameCount));
  out.u32(quint32(h.resolution.lx));
  out.u32(quint32(h.resolution.ly));
  out.f64(h.dpix);
  out.f64(h.dpiy);
  out.u64(h.tableOffset);
  out.u32(h.tableSize);
  out.u32(0);
  out.u64(h.stamp);
  return bytes;
}

}  // namespace

WbnIo::Header WbnIo::readHeader(QIODevice &device, const TFilePath &name) {
  const qint64 fileSize = device.size();
  if (fileSize < kHeaderSize || !device.seek(0)) fail(name, "The file is truncated.");
  const QByteArray bytes = device.read(kHeaderSize);
  if (bytes.size() != kHeaderSize) fail(name, "The file is truncated.");
  if (std::memcmp(bytes.constData(), kMagic, 8) != 0) fail(name, "This is not a wbn level.");

  Cursor in(bytes, name);
  in.bytes(8);
  Header h;
  h.major = in.u16();
  h.minor = in.u16();
  if (h.major != kMajor)
    fail(name, QString("The level's version %1.%2 is not supported.").arg(h.major).arg(h.minor));
  const quint32 count = in.u32();
  const quint32 lx = in.u32(), ly = in.u32();
  h.dpix           = in.f64();
  h.dpiy           = in.f64();
  h.tableOffset    = in.u64();
  h.tableSize      = in.u32();
  in.u32();
  h.stamp = in.u64();

  if (count > quint32(kMaxFrames)) fail(name, "The frame count is out of range.");
  if (lx > quint32(kMaxSide) || ly > quint32(kMaxSide))
    fail(name, "The level's size is out of range.");
  if (!isSaneDpi(h.dpix) || !isSaneDpi(h.dpiy)) fail(name, "The level's dpi is out of range.");
  if (h.tableOffset < quint64(kHeaderSize) || h.tableOffset > quint64(fileSize) ||
      h.tableSize > quint64(fileSize) - h.tableOffset)
    fail(name, "The frame table lies outside the file.");
  if (h.tableSize < quint64(count) * kMinEntrySize ||
      h.tableSize > quint64(count) * (kMinEntrySize + kMaxLetterSize))
    fail(name, "The frame table does not match the frame count.");
  h.frameCount = int(count);
  h.resolution = TDimension(int(lx), int(ly));
  return h;
}

WbnIo::FrameTable WbnIo::readTable(QIODevice &device, const Header &header,
                                   const TFilePath &name) {
  if (!device.seek(qint64(header.tableOffset))) fail(name, "The frame table is truncated.");
  const QByteArray bytes = device.read(qint64(header.tableSize));
  if (bytes.size() != qint64(header.tableSize)) fail(name, "The frame table is truncated.");

  Cursor in(bytes, name);
  FrameTable table;
  qint64 levelPixels = 0;
  for (int i = 0; i < header.frameCount; ++i) {
    FrameEntry e;
    const qint32 number = in.i32();
    const int letterSize = in.u8();
    if (number < 0 || letterSize > kMaxLetterSize) fail(name, "A frame id is out of range.");
    e.fid            = TFrameId(number, QString::fromUtf8(in.bytes(letterSize)));
    const quint32 lx = in.u32(), ly = in.u32();
    if (lx < 1 || ly < 1 || lx > quint32(kMaxSide) || ly > quint32(kMaxSide) ||
        qint64(lx) * ly > kMaxPixels)
      fail(name, "A frame's size is out of range.");
    e.size = TDimension(int(lx), int(ly));
    TRect box;
    box.x0 = in.i32();
    box.y0 = in.i32();
    box.x1 = in.i32();
    box.y1 = in.i32();
    if (box.isEmpty())
      box = TRect();
    else if (box.x0 < 0 || box.y0 < 0 || box.x1 >= e.size.lx || box.y1 >= e.size.ly)
      fail(name, "A frame's save box lies outside the frame.");
    e.saveBox = box;
    e.dpix    = in.f64();
    e.dpiy    = in.f64();
    if (!isSaneDpi(e.dpix) || !isSaneDpi(e.dpiy)) fail(name, "A frame's dpi is out of range.");
    e.codec      = in.u8();
    e.offset     = in.u64();
    e.length     = in.u64();
    e.codeLength = in.u32();
    if (e.codec != RunCode && e.codec != ZlibRunCode) fail(name, "A frame's codec is unknown.");
    if (e.offset < quint64(kHeaderSize) || e.offset > header.tableOffset ||
        e.length > header.tableOffset - e.offset)
      fail(name, "A frame's data lies outside the file.");
    const qint64 pixels = boxPixels(box);
    const qint64 framePixels = qint64(lx) * ly;
    if (framePixels > kMaxBlankPixels && framePixels > kPixelsPerByte * qint64(e.length))
      fail(name, QString("Frame %1 claims %2 x %3 pixels but holds %4 bytes of data.")
                     .arg(QString::number(number) + e.fid.getLetter())
                     .arg(lx)
                     .arg(ly)
                     .arg(e.length));
    levelPixels += framePixels;
    if (e.codeLength % 4 != 0 || qint64(e.codeLength) > maxCodeLength(pixels) ||
        (pixels > 0 && e.codeLength == 0))
      fail(name, "A frame's data size does not match its save box.");
    if (e.codec == RunCode && e.length != e.codeLength)
      fail(name, "A frame's data size does not match its save box.");
    if (!table.emplace(e.fid, e).second) fail(name, "A frame id appears twice.");
  }
  if (in.left() != 0) fail(name, "The frame table does not match the frame count.");
  if (!levelFitsFile(levelPixels, device.size()))
    fail(name, "The level's frames are too large together for its file.");
  return table;
}

QByteArray WbnIo::readBlock(QIODevice &device, const FrameEntry &entry, const TFilePath &name) {
  if (entry.offset > quint64(device.size()) ||
      entry.length > quint64(device.size()) - entry.offset || !device.seek(qint64(entry.offset)))
    fail(name, "A frame's data lies outside the file.");
  const QByteArray block = device.read(qint64(entry.length));
  if (block.size() != qint64(entry.length)) fail(name, "A frame's data is truncated.");
  return block;
}

TKravoImageP WbnIo::decodeFrame(const FrameEntry &entry, const QByteArray &block,
                                const TFilePath &name) {
  const QByteArray code =
      entry.codec == ZlibRunCode ? unzipChunks(block, entry.codeLength, name) : block;
  if (code.size() != qint64(entry.codeLength))
    fail(name, "A frame's data size does not match its save box.");
  const TRect box     = entry.saveBox;
  const uchar *p      = reinterpret_cast<const uchar *>(code.constData());
  const qint64 pixels = boxPixels(box);
  decodeWbnRuns(p, code.size(), nullptr, pixels, name);

  TRasterCM32P raster(entry.size);
  if (box.isEmpty()) {
    raster->clear();
  } else {
    raster->fillOutside(box, TPixelCM32());
    const int boxLx = box.getLx();
    if (boxLx == raster->getWrap()) {
      decodeWbnRuns(p, code.size(), reinterpret_cast<quint32 *>(raster->pixels(box.y0)), pixels,
                    name);
    } else {
      std::unique_ptr<quint32[]> words(new quint32[size_t(pixels)]);
      decodeWbnRuns(p, code.size(), words.get(), pixels, name);
      for (int y = box.y0; y <= box.y1; ++y)
        std::memcpy(static_cast<void *>(raster->pixels(y) + box.x0),
                    words.get() + qint64(y - box.y0) * boxLx, size_t(boxLx) * 4);
    }
  }
  TKravoImageP image(raster, box);
  image->setDpi(entry.dpix, entry.dpiy);
  return image;
}

// A large frame whose drawing codes into fewer bytes than the reader asks of
// its size is stored whole, row by row, in runs of at most 8 x kPixelsPerByte
// pixels: each costs eight bytes, a literal more, so the frame carries its
// share.
namespace {
QByteArray encodeWhole(const TRasterCM32 &raster, WbnIo::FrameEntry &entry) {
  const int lx  = raster.getLx();
  entry.saveBox = raster.getBounds();
  entry.codec   = WbnIo::RunCode;
  QByteArray code, row(int(maxCodeLength(lx)), '\0');
  for (int y = 0; y < raster.getLy(); ++y) {
    const quint32 *src = reinterpret_cast<const quint32 *>(raster.pixels(y));
    code.append(row.constData(), encodeWbnRuns(src, lx, reinterpret_cast<uchar *>(row.data()),
                                               8 * WbnIo::kPixelsPerByte));
  }
  entry.codeLength = quint32(code.size());
  return code;
}
}  // namespace

QByteArray WbnIo::encodeFrame(const TKravoImage &image, FrameEntry &entry) {
  const TRasterCM32P raster = image.getCMapped();
  entry.size                = raster ? raster->getSize() : TDimension();
  entry.saveBox             = raster ? image.getSavebox() * raster->getBounds() : TRect();
  image.getDpi(entry.dpix, entry.dpiy);
  entry.codec      = RunCode;
  entry.codeLength = 0;
  if (!fitsWbn(entry.size)) throw TImageException(TFilePath(), "The frame's size is out of range.");
  const TRect box            = entry.saveBox;
  const qint64 framePixels   = qint64(entry.size.lx) * entry.size.ly;
  // The bytes the reader asks a frame of this size to carry.
  const qint64 needed = framePixels > WbnIo::kMaxBlankPixels
                            ? (framePixels + WbnIo::kPixelsPerByte - 1) / WbnIo::kPixelsPerByte
                            : 0;
  if (box.isEmpty() && needed == 0) return QByteArray();
  if (maxCodeLength(boxPixels(box)) < needed) return encodeWhole(*raster, entry);
  const int boxLx     = box.getLx();
  const qint64 pixels = boxPixels(box);
  const quint32 *src;
  std::unique_ptr<quint32[]> words;
  if (boxLx == raster->getWrap()) {
    src = reinterpret_cast<const quint32 *>(raster->pixels(box.y0));
  } else {
    words.reset(new quint32[size_t(pixels)]);
    for (int y = box.y0; y <= box.y1; ++y)
      std::memcpy(words.get() + qint64(y - box.y0) * boxLx, raster->pixels(y) + box.x0,
                  size_t(boxLx) * 4);
    src = words.get();
  }
  QByteArray code;
  code.resize(int(maxCodeLength(pixels)));
  code.resize(encodeWbnRuns(src, pixels, reinterpret_cast<uchar *>(code.data())));
  if (code.size() < needed) return encodeWhole(*raster, entry);
  entry.codeLength = quint32(code.size());

  // Worth it once the pixels are not mostly long runs.
  if (code.size() > 4096) {
    QByteArray zipped = zlibChunks(code);
    if (zipped.size() < code.size() && zipped.size() >= needed) {
      entry.codec = ZlibRunCode;
      return zipped;
    }
  }
  return code;
}

WbnIo::EncodedFrame WbnIo::encode(const TFilePath &path, const TFrameId &fid,
                                  const TImageP &image) {
  const QString id = QString::number(fid.getNumber()) + fid.getLetter();
  if (fid.getNumber() < 0 || fid.getLetter().toUtf8().size() > kMaxLetterSize)
    fail(path, QString("The frame id %1 cannot be saved.").arg(id));
  const TKravoImageP kravo(image);
  if (!kravo || !kravo->getCMapped())
    fail(path, QString("Frame %1 is not a Kravo raster image.").arg(id));
  if (!fitsWbn(kravo->getCMapped()->getSize()))
    fail(path, QString("Frame %1 has a size a wbn level cannot hold.").arg(id));
  EncodedFrame frame;
  frame.block     = encodeFrame(*kravo, frame.entry);
  frame.entry.fid = fid;
  return frame;
}

void WbnIo::writeFrames(const TFilePath &path, const std::map<TFrameId, EncodedFrame> &frames,
                        bool keepOthers) {
  QFile old(path.getQString());
  FrameTable kept;
  if (keepOthers && old.exists()) {
    openForReading(old, path);
    kept = readTable(old, readHeader(old, path), path);
    for (const auto &item : frames) kept.erase(item.first);
  }
  if (kept.size() + frames.size() > size_t(kMaxFrames))
    fail(path, "The level has too many frames.");
  // Refused here, before anything is written, rather than when reopened.
  qint64 levelPixels = 0, fileSize = kHeaderSize;
  const auto count = [&](const FrameEntry &entry, qint64 blockSize) {
    levelPixels += qint64(entry.size.lx) * entry.size.ly;
    fileSize += blockSize + kMinEntrySize + entry.fid.getLetter().toUtf8().size();
  };
  for (const auto &item : kept) count(item.second, qint64(item.second.length));
  for (const auto &item : frames) {
    FrameEntry entry = item.second.entry;
    entry.fid        = item.first;
    count(entry, item.second.block.size());
  }
  if (!levelFitsFile(levelPixels, fileSize))
    fail(path, QString("The level cannot be saved as wbn: its frames hold %1 million pixels "
                       "together, more than the %2 million a wbn file of its size may hold.")
                   .arg(levelPixels / 1000000)
                   .arg(std::max(kFreeLevelPixels, kPixelsPerByte * fileSize) / 1000000));

  ReplacingFile out(path);
  QIODevice &tmp = *out.device();
  out.write(QByteArray(kHeaderSize, '\0'));
  FrameTable table;
  auto keptIt  = kept.begin();
  auto freshIt = frames.begin();
  while (keptIt != kept.end() || freshIt != frames.end()) {
    const bool takeFresh =
        keptIt == kept.end() || (freshIt != frames.end() && freshIt->first < keptIt->first);
    FrameEntry entry;
    QByteArray copied;
    const QByteArray *block;
    if (takeFresh) {
      entry     = freshIt->second.entry;
      entry.fid = freshIt->first;
      block     = &freshIt->second.block;
      ++freshIt;
    } else {
      entry  = keptIt->second;
      copied = readBlock(old, entry, path);
      block  = &copied;
      ++keptIt;
    }
    entry.offset = quint64(tmp.pos());
    entry.length = quint64(block->size());
    out.write(*block);
    table[entry.fid] = entry;
  }

  Header header;
  header.frameCount = int(table.size());
  if (!table.empty()) {
    const FrameEntry &first = table.begin()->second;
    header.resolution       = first.size;
    header.dpix             = first.dpix;
    header.dpiy             = first.dpiy;
  }
  const QByteArray tableData = tableBytes(table);
  header.tableOffset         = quint64(tmp.pos());
  header.tableSize           = quint32(tableData.size());
  header.stamp               = QRandomGenerator::global()->generate64();
  out.write(tableData);
  if (!tmp.seek(0)) throw TSystemException(path, tmp.errorString().toStdWString());
  out.write(headerBytes(header));
  old.close();
  out.commit();
}

WbnIo::Header WbnIo::readHeader(const TFilePath &path) {
  QFile file(path.getQString());
  openForReading(file, path);
  return readHeader(file, path);
}

int WbnIo::getFrameCount(const TFilePath &path) { return readHeader(path).frameCount; }

namespace {

class WbnFrameReader final : public TImageReader {
  TSmartPointerT<TLevelReaderWbn> m_level;
  TFrameId m_fid;

public:
  WbnFrameReader(TLevelReaderWbn *level, const TFrameId &fid)
      : TImageReader(level->getFilePath()), m_level(level), m_fid(fid) {}
  TImageP load() override { return m_level->loadFrame(m_fid); }
};

class WbnFrameWriter final : public TImageWriter {
  TSmartPointerT<TLevelWriterWbn> m_level;
  TFrameId m_fid;

public:
  WbnFrameWriter(TLevelWriterWbn *level, const TFrameId &fid)
      : TImageWriter(level->getFilePath()), m_level(level), m_fid(fid) {}
  void save(const TImageP &image) override { m_level->saveFrames({{m_fid, image}}); }
};

}  // namespace

TLevelReaderWbn::TLevelReaderWbn(const TFilePath &path) : TLevelReader(path) {}
TLevelReaderWbn::~TLevelReaderWbn() = default;

void TLevelReaderWbn::loadTable(QIODevice &device, const WbnIo::Header &header) {
  WbnIo::FrameTable table = WbnIo::readTable(device, header, getFilePath());
  m_header                = header;
  m_table.swap(table);
  m_loaded = true;
}

TLevelP TLevelReaderWbn::loadInfo() {
  QFile file(getFilePath().getQString());
  openForReading(file, getFilePath());
  const WbnIo::Header header = WbnIo::readHeader(file, getFilePath());
  TLevelP level;
  level->setName(getFilePath().getName());
  QMutexLocker guard(&m_mutex);
  loadTable(file, header);
  for (const auto &item : m_table) level->setFrame(item.first, TImageP());
  return level;
}

TSmartPointerT<TImageReader> TLevelReaderWbn::getFrameReader(const TFrameId &fid) {
  QMutexLocker guard(&m_mutex);
  if (!m_loaded) {
    try {
      QFile file(getFilePath().getQString());
      openForReading(file, getFilePath());
      loadTable(file, WbnIo::readHeader(file, getFilePath()));
    } catch (const TException &) {
      // Reported by load().
    }
  }
  if (m_loaded && !m_table.count(fid)) return TSmartPointerT<TImageReader>();
  return TSmartPointerT<TImageReader>(new WbnFrameReader(this, fid));
}

TPalette *TLevelReaderWbn::getPalette() {
  QMutexLocker guard(&m_mutex);
  if (!m_paletteLoaded) {
    m_palette = KravoRasterFormats::loadPalette(getFilePath().withNoFrame().withType("qsd"));
    m_paletteLoaded = true;
  }
  return m_palette.getPointer();
}

TKravoImageP TLevelReaderWbn::loadFrame(const TFrameId &fid) {
  const TFilePath &path = getFilePath();
  QFile file(path.getQString());
  openForReading(file, path);
  const WbnIo::Header header = WbnIo::readHeader(file, path);
  WbnIo::FrameEntry entry;
  {
    QMutexLocker guard(&m_mutex);
    // Another writer may have replaced the file since the table was read.
    if (!m_loaded || m_header.stamp != header.stamp) loadTable(file, header);
    auto it = m_table.find(fid);
    if (it == m_table.end())
      fail(path, QString("The level has no frame %1.")
                     .arg(QString::number(fid.getNumber()) + fid.getLetter()));
    entry = it->second;
  }
  return WbnIo::decodeFrame(entry, WbnIo::readBlock(file, entry, path), path);
}

WbnIo::Header TLevelReaderWbn::getHeader() {
  {
    QMutexLocker guard(&m_mutex);
    if (m_loaded) return m_header;
  }
  return WbnIo::readHeader(getFilePath());
}

TLevelWriterWbn::TLevelWriterWbn(const TFilePath &path, TPropertyGroup *properties)
    : TLevelWriter(path, properties) {}
TLevelWriterWbn::~TLevelWriterWbn() = default;

TSmartPointerT<TImageWriter> TLevelWriterWbn::getFrameWriter(const TFrameId &fid) {
  if (fid.getNumber() < 0) return TSmartPointerT<TImageWriter>();
  return TSmartPointerT<TImageWriter>(new WbnFrameWriter(this, fid));
}

namespace {

struct WbnEncodeItem {
  TFrameId fid;
  TImageP image;
  WbnIo::EncodedFrame encoded;
  std::exception_ptr error;
};

// Encodes the items side by side and moves them into encoded, letting their
// images go; the first failure in frame order is the one told, whatever the
// threads did.
void wbnEncodeItems(const TFilePath &path, std::vector<WbnEncodeItem> &items,
                    std::map<TFrameId, WbnIo::EncodedFrame> &encoded) {
  // Threads of its own rather than the shared pool: a save also runs in a
  // process forked from one whose pool was busy, where the pool's threads
  // are gone but still counted, and a job handed to them would never run.
  std::atomic<size_t> next{0};
  const auto encodeAll = [&items, &next, &path] {
    for (size_t i; (i = next++) < items.size();) {
      WbnEncodeItem &item = items[i];
      try {
        item.encoded = WbnIo::encode(path, item.fid, item.image);
      } catch (...) {
        item.error = std::current_exception();
      }
      item.image = TImageP();
    }
  };
  const size_t threadCount = std::min<size_t>(TCores::usableCount(), items.size());
  std::vector<std::thread> threads;
  for (size_t t = 1; t < threadCount; ++t) threads.emplace_back(encodeAll);
  encodeAll();
  for (std::thread &thread : threads) thread.join();
  for (WbnEncodeItem &item : items) {
    if (item.error) std::rethrow_exception(item.error);
    encoded[item.fid] = std::move(item.encoded);
  }
}

}  // namespace

void TLevelWriterWbn::saveFrames(const std::map<TFrameId, TImageP> &frames, bool keepOthers) {
  // Everything is encoded before the old file is even looked at, so a bad
  // image leaves no trace.
  std::vector<WbnEncodeItem> items;
  items.reserve(frames.size());
  for (const auto &frame : frames) items.push_back({frame.first, frame.second, {}, nullptr});
  std::map<TFrameId, WbnIo::EncodedFrame> encoded;
  wbnEncodeItems(getFilePath(), items, encoded);
  WbnIo::writeFrames(getFilePath(), encoded, keepOthers);
}

void TLevelWriterWbn::saveLevelFrames(const std::vector<TFrameId> &fids, const FrameSource &source) {
  if (std::set<TFrameId>(fids.begin(), fids.end()).size() != fids.size())
    fail(getFilePath(), "The level holds the same frame twice.");
  // A few frames at a time are asked for and encoded; only their encoded
  // form, compressed, waits for the file to be written.
  const size_t batch = size_t(std::max(1, TCores::usableCount())) * 2;
  std::map<TFrameId, WbnIo::EncodedFrame> encoded;
  std::vector<WbnEncodeItem> items;
  for (size_t i = 0; i < fids.size();) {
    items.clear();
    for (; i < fids.size() && items.size() < batch; ++i)
      items.push_back({fids[i], source(fids[i]), {}, nullptr});
    wbnEncodeItems(getFilePath(), items, encoded);
  }
  WbnIo::writeFrames(getFilePath(), encoded, false);
}

void TLevelWriterWbn::saveLevel(const std::vector<std::pair<TFrameId, TImageP>> &frames) {
  std::map<TFrameId, TImageP> level;
  for (const auto &frame : frames) level[frame.first] = frame.second;
  if (level.size() != frames.size())
    fail(getFilePath(), "The level holds the same frame twice.");
  saveFrames(level, false);
}
