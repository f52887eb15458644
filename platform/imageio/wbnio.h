#pragma once

// The "wbn" level: every colour-mapped frame of a level in one file.
//
// Layout (version 1.0, every number little-endian):
//   header, 64 bytes:
//     8  magic "\x89WBN\r\n\x1a\n"
//     2  major version, 2 minor version
//     4  frame count
//     4+4 level width and height (those of the first frame)
//     8+8 level dpi x, y (doubles)
//     8  offset of the frame table, 4 its size in bytes
//     4  flags (0)
//     8  stamp: a new random value on every write, so that a reader notices
//        that the file was rewritten under it
//   frame data, one block per frame
//   frame table, one entry per frame in id order:
//     4  frame number, 1 letter length n, n letter bytes (UTF-8)
//     4+4 raster width and height
//     4x4 save box x0, y0, x1, y1 (empty when x1 < x0)
//     8+8 dpi x, y
//     1  codec, 8 block offset, 8 block length, 4 run-code length
//
// A block holds the save box's pixels only, rows from the bottom, as a run
// code of 32-bit control words: bit 31 set is a run (count in the low bits,
// one pixel word follows), clear is a literal (count, then that many words);
// a frame's run code is at most 4 bytes per pixel + 8 long.
// Codec 2 wraps the run code in zlib chunks (4-byte length + qCompress data),
// each of at most kChunkSize bytes uncompressed, so that a hostile chunk can
// never make the reader allocate much.
//
// Writing rewrites the whole file aside (ReplacingFile) and renames it over the
// level only once it is complete; frames that did not change are copied as
// stored, never decoded.

#include "tfilepath.h"
#include "tgeometry.h"
#include "timage.h"
#include "tlevelio.h"
#include "tpalette.h"

#include <QByteArray>
#include <QMutex>

#include <map>

class QIODevice;

namespace WbnIo {

enum Codec : quint8 { RunCode = 1, ZlibRunCode = 2 };

const int kHeaderSize    = 64;
const quint16 kMajor     = 1;
const quint16 kMinor     = 0;
const int kChunkSize     = 1 << 16;
// Beyond these a file is taken as damaged rather than allocated for.
const int kMaxFrames     = 100000;
const int kMaxSide       = 16384;
const qint64 kMaxPixels  = qint64(1) << 26;
const int kMaxLetterSize = 64;
// A frame that stores no pixels costs nothing on disk, but reading it costs
// its size: a frame larger than kMaxBlankPixels must carry at least one byte
// per kPixelsPerByte of its pixels, and the writer stores such a frame whole
// in runs short enough for it.
const qint64 kMaxBlankPixels = qint64(4096) * 4096;
const qint64 kPixelsPerByte  = 1024;
// Reading every frame costs the sizes of all of them, and a blank frame's
// record is all it pays in the file: up to kFreeLevelPixels (8,285 frames of
// 3840 x 2160) the frames together are free; beyond, they must not stand for
// more than kPixelsPerByte pixels per byte of the file. The writer refuses a
// level past this bound, so what it writes reopens.
const qint64 kFreeLevelPixels = qint64(1) << 36;
// Whether frames of levelPixels pixels in all may stand in a file of fileSize bytes.
inline bool levelFitsFile(qint64 levelPixels, qint64 fileSize) {
  return levelPixels <= kFreeLevelPixels || levelPixels <= kPixelsPerByte * fileSize;
}

struct Header {
  quint16 major = kMajor, minor = kMinor;
  int frameCount = 0;
  TDimension resolution;
  double dpix = 0, dpiy = 0;
  quint64 tableOffset = 0;
  quint32 tableSize   = 0;
  quint64 stamp       = 0;
};

struct FrameEntry {
  TFrameId fid;
  TDimension size;
  TRect saveBox;
  double dpix = 0, dpiy = 0;
  quint8 codec = RunCode;
  quint64 offset = 0, length = 0;
  quint32 codeLength = 0;
};

typedef std::map<TFrameId, FrameEntry> FrameTable;

// The readers take the name of the file for their messages and throw
// TImageException naming it; they never read beyond the device's size.
Header readHeader(QIODevice &device, const TFilePath &name);
FrameTable readTable(QIODevice &device, const Header &header, const TFilePath &name);
// The stored block of the entry, read from the device.
QByteArray readBlock(QIODevice &device, const FrameEntry &entry, const TFilePath &name);
// Rebuilds the frame from its stored block.
TKravoImageP decodeFrame(const FrameEntry &entry, const QByteArray &block, const TFilePath &name);

// The entry (all but fid, offset and length) and stored block of an image.
QByteArray encodeFrame(const TKravoImage &image, FrameEntry &entry);

struct EncodedFrame {
  FrameEntry entry;
  QByteArray block;
};

// The frame, encoded for writeFrames; throws TImageException naming path for
// an image a wbn level cannot hold.
EncodedFrame encode(const TFilePath &path, const TFrameId &fid, const TImageP &image);
// Writes the level file: these frames, and with keepOthers the other frames
// of the file already there, copied as stored. The new file is written aside
// and renamed over the old one only once complete; on failure
// the old file is untouched and TException is thrown.
void writeFrames(const TFilePath &path, const std::map<TFrameId, EncodedFrame> &frames,
                 bool keepOthers);

// Only the header is read: cheap, and safe on any thread.
Header readHeader(const TFilePath &path);
int getFrameCount(const TFilePath &path);

}  // namespace WbnIo

class TLevelReaderWbn final : public TLevelReader {
  mutable QMutex m_mutex;
  bool m_loaded = false;
  WbnIo::Header m_header;
  WbnIo::FrameTable m_table;
  bool m_paletteLoaded = false;
  TPaletteP m_palette;

public:
  explicit TLevelReaderWbn(const TFilePath &path);
  ~TLevelReaderWbn() override;

  // Frame ids without images; throws TException for a damaged file.
  TLevelP loadInfo() override;
  TSmartPointerT<TImageReader> getFrameReader(const TFrameId &fid) override;
  // The palette of the companion "<name>.qsd", read on first use and held by
  // the reader; null when there is none. Throws TException for a damaged one.
  TPalette *getPalette() override;

  // Reads the frame; throws TException when the file does not have it or is
  // damaged. Safe to call from several threads at once.
  TKravoImageP loadFrame(const TFrameId &fid);
  WbnIo::Header getHeader();

private:
  void loadTable(QIODevice &device, const WbnIo::Header &header);
};

class TLevelWriterWbn final : public TLevelWriter {
public:
  explicit TLevelWriterWbn(const TFilePath &path, TPropertyGroup *properties = nullptr);
  ~TLevelWriterWbn() override;

  // Saving the image adds the frame to the file, or replaces it.
  TSmartPointerT<TImageWriter> getFrameWriter(const TFrameId &fid) override;

  // Adds or replaces the given frames in one rewrite of the file; with
  // keepOthers false the file ends up holding only these. Every image must be
  // a Kravo image. Throws TException; the previous file is then untouched.
  void saveFrames(const std::map<TFrameId, TImageP> &frames, bool keepOthers = true);
  // The file ends up holding exactly these frames, written in one go.
  void saveLevel(const std::vector<std::pair<TFrameId, TImageP>> &frames) override;
  void saveLevelFrames(const std::vector<TFrameId> &fids, const FrameSource &source) override;
};
