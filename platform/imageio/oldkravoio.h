#pragma once

// The old colour-mapped level kinds "kvx" and "kvu": read only, so that such
// levels can be turned into wbn. Their palette is the companion "<name>.plt".
//
// Layout (every number big-endian, as the machines that wrote them were):
//   header, 16 bytes:
//     4  magic "KVX1" (ink and paint) or "KVU1" (unpainted: ink lines only)
//     2  frame count
//     2+2 level width and height; every frame has this size
//     2  dpi, the same on both axes (0 = unknown)
//     4  reserved (0)
//   then one record per frame, in file order:
//     2  frame number, 1 letter ('a'..'z', or 0 for none)
//     2x4 save box x0, y0, x1, y1, signed (empty when x1 < x0)
//     4  size of the pixel data that follows
//     pixel data, runs over the save box's pixels, rows from the bottom:
//       kvx: 1 count - 1, 4 pixel word (ink << 20 | paint << 8 | tone)
//       kvu: 1 count - 1, 1 ink, 1 tone (no paint)
// Pixels outside the save box are blank. The kind is told by the magic, not
// by the file's extension.

#include "tfilepath.h"
#include "tgeometry.h"
#include "timage.h"
#include "tlevelio.h"
#include "tpalette.h"

#include <QByteArray>
#include <QMutex>

#include <map>

class QIODevice;

namespace OldKravoIo {

const int kHeaderSize   = 16;
const int kRecordSize   = 15;
const qint64 kMaxPixels = qint64(1) << 26;
// Blank pixels cost nothing in the file, so a level's size is not bound by
// its length; but every frame read costs the level's size. In a level larger
// than kFreePixels (4096 x 4096, as large as a blank wbn frame may be) each
// frame must carry (record and data) at least one byte per kPixelsPerByte of
// the level's pixels, or a frame read from a few bytes (or every one of
// thousands of empty records) would cost hundreds of megabytes.
const qint64 kFreePixels    = qint64(4096) * 4096;
const qint64 kPixelsPerByte = 1024;
// Reading every frame costs the level's size once per frame: beyond
// kFreeLevelPixels (as for wbn levels), the frames together must not stand
// for more than kPixelsPerByte pixels per byte of the file.
const qint64 kFreeLevelPixels = qint64(1) << 36;
// Whether a frame of a level of levelPixels may be read from frameBytes
// bytes (record and data), and frames of levelPixels in all from a file of
// fileSize bytes. The writer keeps to both.
inline bool frameFitsBytes(qint64 levelPixels, qint64 frameBytes) {
  return levelPixels <= kFreePixels || levelPixels <= kPixelsPerByte * frameBytes;
}
inline bool levelFitsFile(qint64 allFramesPixels, qint64 fileSize) {
  return allFramesPixels <= kFreeLevelPixels || allFramesPixels <= kPixelsPerByte * fileSize;
}

struct Frame {
  TFrameId fid;
  TRect saveBox;
  qint64 offset = 0, length = 0;
};

struct Level {
  bool unpainted = false;
  TDimension size;
  double dpi = 0;
  std::map<TFrameId, Frame> frames;
};

// Walks the records without decoding pixels. Throws TImageException naming
// the file; never reads beyond the device's size.
Level readIndex(QIODevice &device, const TFilePath &name);
// Reads and decodes one frame of the index.
TKravoImageP readFrame(QIODevice &device, const Level &level, const Frame &frame,
                       const TFilePath &name);

// Writes frames in the old layout; the kind follows the extension ("kvu" is
// unpainted). Only tests use it, to make fixtures: nothing writes these
// kinds any more. Throws TException for what the layout or the reader's
// bounds cannot hold. A frame whose save box codes into fewer bytes than the
// reader asks of the level's size is written whole: a run covers at most 256
// pixels, more than such a frame has to pay.
void write(const TFilePath &path, const std::map<TFrameId, TKravoImageP> &frames);

}  // namespace OldKravoIo

class TLevelReaderOldKravo final : public TLevelReader {
  QMutex m_mutex;
  bool m_loaded = false;
  OldKravoIo::Level m_level;
  bool m_paletteLoaded = false;
  TPaletteP m_palette;

public:
  explicit TLevelReaderOldKravo(const TFilePath &path);
  ~TLevelReaderOldKravo() override;

  TLevelP loadInfo() override;
  TSmartPointerT<TImageReader> getFrameReader(const TFrameId &fid) override;
  // The palette of the companion "<name>.plt", read on first use and held by
  // the reader; null when there is none. Throws TException for a damaged one.
  TPalette *getPalette() override;

  TKravoImageP loadFrame(const TFrameId &fid);
  // The index; read on first use.
  OldKravoIo::Level getLevel();

private:
  void ensureLoaded();
};
