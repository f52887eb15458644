#include "pliformat.h"

#include "imagefileerror.h"
#include "texception.h"
#include "tstroke.h"
#include "tstream.h"

#include <QBuffer>
#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <set>

namespace {

const char Magic[4]        = {'Q', 'P', 'L', 'I'};
const int PliHeaderSize    = 32;
const int SectionHeadSize  = 16;
const qint64 MinIndexEntry = 4 + 1 + 8 + 8;
const qint64 MinStroke     = 4 + 4 + 4;
const qint64 PointSize     = 3 * 8;

// Bounds-checked little-endian reading of a block already in memory.
class PliCursor {
  const uchar *m_p, *m_end;
  const TFilePath &m_path;
  const char *m_what;

public:
  PliCursor(const QByteArray &bytes, const TFilePath &path, const char *what)
      : m_p(reinterpret_cast<const uchar *>(bytes.constData())),
        m_end(m_p + bytes.size()),
        m_path(path),
        m_what(what) {}

  qint64 remaining() const { return m_end - m_p; }
  void need(qint64 n) const {
    if (n < 0 || remaining() < n) fail(m_path, std::string("the ") + m_what + " is cut short");
  }
  template <class T>
  T read() {
    need(sizeof(T));
    const T v = qFromLittleEndian<T>(m_p);
    m_p += sizeof(T);
    return v;
  }
  double readDouble() {
    const quint64 bits = read<quint64>();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  QString readLetter() {
    const int n = read<quint8>();
    need(n);
    const QString s = QString::fromUtf8(reinterpret_cast<const char *>(m_p), n);
    m_p += n;
    return s;
  }
};

class Writer {
  QByteArray &m_out;

public:
  explicit Writer(QByteArray &out) : m_out(out) {}
  template <class T>
  void put(T v) {
    char b[sizeof(T)];
    qToLittleEndian<T>(v, b);
    m_out.append(b, int(sizeof(T)));
  }
  void putDouble(double v) {
    quint64 bits;
    std::memcpy(&bits, &v, sizeof v);
    put<quint64>(bits);
  }
  void putLetter(const QString &letter) {
    QByteArray utf8 = letter.toUtf8();
    if (utf8.size() > 255) utf8.truncate(255);
    put<quint8>(quint8(utf8.size()));
    m_out.append(utf8);
  }
  void putTag(const char *tag) { m_out.append(tag, 4); }
};

struct Header {
  int major, minor;
  quint32 frameCount, headerSize;
  qint64 fileSize;
};

QByteArray readPliBlock(QIODevice &device, qint64 offset, qint64 length, const TFilePath &path,
                        const char *what) {
  if (offset < 0 || length < 0 || offset > device.size() || length > device.size() - offset)
    fail(path, std::string("the ") + what + " lies outside the file");
  if (!device.seek(offset)) fail(path, std::string("cannot reach the ") + what);
  const QByteArray bytes = device.read(length);
  if (bytes.size() != length) fail(path, std::string("cannot read the ") + what);
  return bytes;
}

Header readHeader(QIODevice &device, const TFilePath &path) {
  const qint64 size = device.size();
  if (size < PliHeaderSize) fail(path, "the file is too short for a vector level");
  const QByteArray bytes = readPliBlock(device, 0, PliHeaderSize, path, "header");
  if (std::memcmp(bytes.constData(), Magic, 4) != 0) fail(path, "the file is not a vector level");
  PliCursor c(bytes, path, "header");
  c.need(4);
  c.read<quint32>();
  Header h;
  h.major                = c.read<quint16>();
  h.minor                = c.read<quint16>();
  h.frameCount           = c.read<quint32>();
  h.headerSize           = c.read<quint32>();
  const quint64 fileSize = c.read<quint64>();
  if (h.major > PliFormat::Major)
    fail(path, "the level was written by a newer version (" + std::to_string(h.major) + "." +
                   std::to_string(h.minor) + ")");
  if (h.major < 1) fail(path, "unknown vector level version " + std::to_string(h.major));
  if (fileSize > quint64(size)) fail(path, "the file is truncated");
  if (fileSize < quint64(size)) fail(path, "the file has unexpected data at its end");
  h.fileSize = qint64(fileSize);
  if (h.headerSize < quint32(PliHeaderSize) || h.headerSize > quint64(h.fileSize))
    fail(path, "the header size is wrong");
  return h;
}

TFrameId makeFid(qint32 number, const QString &letter, const TFilePath &path) {
  if (number < 0) fail(path, "a frame number is negative");
  return TFrameId(number, letter);
}

void parseIndex(const QByteArray &payload, const Header &h, PliFormat::Index &index,
                const TFilePath &path) {
  PliCursor c(payload, path, "frame table");
  const quint32 count = c.read<quint32>();
  if (count != h.frameCount) fail(path, "the frame table does not match the frame count");
  if (qint64(count) > c.remaining() / MinIndexEntry) fail(path, "the frame table is cut short");
  std::set<TFrameId> seen;
  index.frames.reserve(count);
  for (quint32 i = 0; i < count; ++i) {
    PliFormat::FrameEntry e;
    const qint32 number  = c.read<qint32>();
    e.fid                = makeFid(number, c.readLetter(), path);
    const quint64 offset = c.read<quint64>(), length = c.read<quint64>();
    if (offset < quint64(h.headerSize) || offset > quint64(h.fileSize) ||
        length > quint64(h.fileSize) - offset)
      fail(path, "a frame lies outside the file");
    e.offset = qint64(offset);
    e.length = qint64(length);
    if (!seen.insert(e.fid).second) fail(path, "a frame id appears twice");
    index.frames.push_back(e);
  }
  std::sort(
      index.frames.begin(), index.frames.end(),
      [](const PliFormat::FrameEntry &a, const PliFormat::FrameEntry &b) { return a.fid < b.fid; });
}

// A stroke's fill in the word after its style: the fill style in the low
// bits, and a flag for a loop that joins the fill before it. Files written
// before fills hold 0 there: no fill.
const quint32 FillStyleMask   = 0x3fffffff;
const quint32 JoinsFillBefore = 0x40000000;

quint32 fillWord(const TStroke &stroke) {
  return (quint32(stroke.getFillStyle()) & FillStyleMask) |
         (stroke.joinsFillBefore() ? JoinsFillBefore : 0);
}

// The exact size encodeFrame gives.
qint64 encodedFrameSize(const TFrameId &fid, const TVectorImage *image) {
  qint64 size           = 4 + 1 + std::min(fid.getLetter().toUtf8().size(), 255) + 4;
  const int strokeCount = image ? image->getStrokeCount() : 0;
  for (int i = 0; i < strokeCount; ++i)
    size += MinStroke + PointSize * image->getStroke(i)->getControlPointCount();
  return size;
}

QByteArray encodeFrame(const TFrameId &fid, const TVectorImage *image) {
  const int strokeCount = image ? image->getStrokeCount() : 0;
  QByteArray out;
  out.reserve(int(encodedFrameSize(fid, image)));
  Writer w(out);
  w.put<qint32>(fid.getNumber());
  w.putLetter(fid.getLetter());
  w.put<quint32>(quint32(strokeCount));
  for (int i = 0; i < strokeCount; ++i) {
    const TStroke *stroke = image->getStroke(i);
    w.put<qint32>(stroke->getStyle());
    w.put<quint32>(fillWord(*stroke));
    const std::vector<TThickPoint> &points = stroke->getControlPoints();
    w.put<quint32>(quint32(points.size()));
    for (const TThickPoint &p : points) {
      w.putDouble(p.x);
      w.putDouble(p.y);
      w.putDouble(p.thick);
    }
  }
  return out;
}

QByteArray encodePalette(const TPalette &palette) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  TOStream os(&buffer);
  os.openChild("palette");
  palette.saveData(os);
  os.closeChild();
  os.close();
  return bytes;
}

QByteArray sectionHead(const char *tag, qint64 payloadSize) {
  QByteArray head;
  Writer w(head);
  w.putTag(tag);
  w.put<quint32>(0);
  w.put<quint64>(quint64(payloadSize));
  return head;
}

void appendSection(QByteArray &out, const char *tag, const QByteArray &payload) {
  out += sectionHead(tag, payload.size());
  out.append(payload);
}

}  // namespace

int PliFormat::readFrameCount(QIODevice &device, const TFilePath &path) {
  const Header h = readHeader(device, path);
  // Each frame needs at least its table entry.
  if (qint64(h.frameCount) > (h.fileSize - h.headerSize) / MinIndexEntry)
    fail(path, "the frame count is larger than the file can hold");
  return int(h.frameCount);
}

PliFormat::Index PliFormat::readIndex(QIODevice &device, const TFilePath &path) {
  const Header h = readHeader(device, path);
  Index index;
  index.major    = h.major;
  index.minor    = h.minor;
  bool tableRead = false;
  qint64 pos     = h.headerSize;
  while (pos < h.fileSize && !(tableRead && index.paletteOffset >= 0)) {
    const QByteArray head = readPliBlock(device, pos, SectionHeadSize, path, "section header");
    PliCursor c(head, path, "section header");
    const QByteArray tag = head.left(4);
    c.read<quint32>();
    c.read<quint32>();
    const quint64 length    = c.read<quint64>();
    const qint64 payloadPos = pos + SectionHeadSize;
    if (length > quint64(h.fileSize - payloadPos)) fail(path, "a section lies outside the file");
    if (tag == "FIDX") {
      if (tableRead) fail(path, "the file has two frame tables");
      parseIndex(readPliBlock(device, payloadPos, qint64(length), path, "frame table"), h, index,
                 path);
      tableRead = true;
    } else if (tag == "PALT") {
      if (index.paletteOffset < 0) {
        index.paletteOffset = payloadPos;
        index.paletteLength = qint64(length);
      }
    }
    pos = payloadPos + qint64(length);
  }
  if (!tableRead) fail(path, "the file has no frame table");
  return index;
}

TPaletteP PliFormat::readPalette(QIODevice &device, const Index &index, const TFilePath &path) {
  TPaletteP palette(new TPalette);
  if (index.paletteOffset < 0) return palette;
  QByteArray bytes =
      readPliBlock(device, index.paletteOffset, index.paletteLength, path, "palette");
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  try {
    TIStream is(&buffer);
    std::string tag;
    if (!is || !is.matchTag(tag) || tag != "palette") fail(path, "the palette is damaged");
    palette->loadData(is);
  } catch (const TImageException &) {
    throw;
  } catch (const TException &e) {
    throw TImageException(path, L"the palette is damaged: " + e.getMessage());
  }
  return palette;
}

TVectorImageP PliFormat::readFrame(QIODevice &device, const FrameEntry &entry,
                                   const TFilePath &path) {
  const QByteArray payload = readPliBlock(device, entry.offset, entry.length, path, "frame");
  PliCursor c(payload, path, "frame");
  const qint32 number = c.read<qint32>();
  const TFrameId fid  = makeFid(number, c.readLetter(), path);
  if (fid != entry.fid) fail(path, "a frame does not match the frame table");
  const quint32 strokeCount = c.read<quint32>();
  if (qint64(strokeCount) > c.remaining() / MinStroke) fail(path, "the frame is cut short");

  TVectorImageP image(new TVectorImage);
  for (quint32 i = 0; i < strokeCount; ++i) {
    const qint32 style  = c.read<qint32>();
    const quint32 fill  = c.read<quint32>();
    const quint32 count = c.read<quint32>();
    if (style < 0) fail(path, "a stroke has a negative style id");
    if (count == 0) fail(path, "a stroke has no points");
    if (qint64(count) > c.remaining() / PointSize) fail(path, "the frame is cut short");
    std::vector<TThickPoint> points(count);
    for (TThickPoint &p : points) {
      p.x     = c.readDouble();
      p.y     = c.readDouble();
      p.thick = c.readDouble();
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.thick))
        fail(path, "a stroke has a point that is not a number");
      if (p.thick < 0) fail(path, "a stroke has a negative thickness");
    }
    TStroke *stroke = new TStroke(points);
    stroke->setStyle(style);
    stroke->setFillStyle(int(fill & FillStyleMask));
    stroke->setJoinsFillBefore((fill & JoinsFillBefore) != 0);
    image->addStroke(stroke);
  }
  return image;
}

TLevelP PliFormat::readLevel(QIODevice &device, const TFilePath &path) {
  const Index index       = readIndex(device, path);
  const TPaletteP palette = readPalette(device, index, path);
  TLevelP level;
  level->setPalette(palette.getPointer());
  for (const FrameEntry &entry : index.frames) {
    TVectorImageP image = readFrame(device, entry, path);
    image->setPalette(palette.getPointer());
    level->setFrame(entry.fid, image);
  }
  return level;
}

// What the reader refuses as damage is refused here before anything is
// written: such a level could not be opened again.
void PliFormat::checkWritable(const Frames &frames, const TPalette *palette,
                              const TFilePath &path) {
  if (palette) {
    const std::string refusal = palette->whyNotSaved();
    if (!refusal.empty()) fail(path, refusal);
  }
  for (const auto &frame : frames) {
    const TFrameId &fid  = frame.first;
    const std::string id = std::to_string(fid.getNumber()) + fid.getLetter().toStdString();
    if (fid.getNumber() < 0 || fid.getLetter().toUtf8().size() > 255)
      fail(path, "the frame id " + id + " cannot be saved in a vector level");
    const TVectorImage *image = frame.second.getPointer();
    const int strokeCount     = image ? image->getStrokeCount() : 0;
    for (int i = 0; i < strokeCount; ++i) {
      const TStroke *stroke = image->getStroke(i);
      const auto refuse     = [&](const char *what) {
        fail(path, "stroke " + std::to_string(i + 1) + " of frame " + id + " " + what +
                       ": the vector level cannot be saved");
      };
      if (stroke->getStyle() < 0) refuse("has a negative style id");
      if (stroke->getControlPointCount() == 0) refuse("has no points");
      for (const TThickPoint &p : stroke->getControlPoints()) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.thick))
          refuse("has a point that is not a number");
        if (p.thick < 0) refuse("has a negative thickness");
      }
    }
  }
}

void PliFormat::write(const Frames &frames, const TPalette *palette,
                      const std::function<void(const QByteArray &)> &sink) {
  // Payload sizes are known from the strokes, so the table is written first
  // and each frame is encoded only when its turn comes.
  std::vector<qint64> sizes;
  sizes.reserve(frames.size());
  for (const auto &frame : frames) sizes.push_back(encodedFrameSize(frame.first, frame.second.getPointer()));

  TPaletteP defaultPalette;
  if (!palette) {
    defaultPalette = TPaletteP(new TPalette);
    palette        = defaultPalette.getPointer();
  }
  const QByteArray paletteBytes = encodePalette(*palette);

  qint64 indexSize = 4;
  for (const auto &frame : frames)
    indexSize += MinIndexEntry + std::min(frame.first.getLetter().toUtf8().size(), 255);
  // Frames follow the table and the palette, in frame order.
  qint64 offset =
      PliHeaderSize + SectionHeadSize + indexSize + SectionHeadSize + paletteBytes.size();
  QByteArray index;
  Writer iw(index);
  iw.put<quint32>(quint32(frames.size()));
  size_t i = 0;
  for (const auto &frame : frames) {
    iw.put<qint32>(frame.first.getNumber());
    iw.putLetter(frame.first.getLetter());
    iw.put<quint64>(quint64(offset + SectionHeadSize));
    iw.put<quint64>(quint64(sizes[i]));
    offset += SectionHeadSize + sizes[i];
    ++i;
  }

  if (offset > INT_MAX) throw TException("the vector level is too large to be written");
  QByteArray head;
  Writer w(head);
  w.putTag(Magic);
  w.put<quint16>(Major);
  w.put<quint16>(Minor);
  w.put<quint32>(quint32(frames.size()));
  w.put<quint32>(PliHeaderSize);
  w.put<quint64>(quint64(offset));
  w.put<quint64>(0);
  appendSection(head, "FIDX", index);
  appendSection(head, "PALT", paletteBytes);
  sink(head);
  i = 0;
  for (const auto &frame : frames) {
    sink(sectionHead("FRAM", sizes[i]));
    const QByteArray payload = encodeFrame(frame.first, frame.second.getPointer());
    if (payload.size() != sizes[i++])
      throw TException("a frame of the vector level changed while it was written");
    sink(payload);
  }
}

QByteArray PliFormat::encode(const Frames &frames, const TPalette *palette) {
  QByteArray out;
  checkWritable(frames, palette, TFilePath());
  write(frames, palette, [&out](const QByteArray &bytes) { out += bytes; });
  return out;
}
