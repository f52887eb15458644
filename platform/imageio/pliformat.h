#pragma once

// The vector level file "pli": every frame of a level (frame ids with their
// letters), the strokes of each frame and the level's palette, in one file.
//
// Binary, little-endian. A 32-byte header ("QPLI", major and minor version,
// frame count, header size, file size) is followed by sections, each a
// 4-letter tag, 4 reserved bytes, a 64-bit length and the payload:
//   "FIDX" the frame table: for each frame its number, its letter and where
//          its "FRAM" payload lies;
//   "PALT" the palette as a tagged stream whose first tag is "palette";
//   "FRAM" one per frame: its id, then each stroke's style id, flags and
//          control points (x, y, thickness as doubles).
// The table and the palette come first, so the frame count and the frame ids
// are read without touching the strokes. Every length and count is checked
// against the file's size before anything is allocated; a file of another
// major version is refused, sections of unknown tags are skipped.

#include "timage.h"
#include "tpalette.h"

#include <QByteArray>

#include <functional>
#include <map>
#include <vector>

class QIODevice;

namespace PliFormat {

const int Major = 1, Minor = 0;

struct FrameEntry {
  TFrameId fid;
  qint64 offset = 0, length = 0;
};

struct Index {
  int major = 0, minor = 0;
  // By frame id.
  std::vector<FrameEntry> frames;
  qint64 paletteOffset = -1, paletteLength = 0;
};

typedef std::map<TFrameId, TVectorImageP> Frames;

// The device must be open for reading and allow seeking. Every reading
// function throws TImageException naming path when the content is damaged.

// Reads the header only.
int readFrameCount(QIODevice &device, const TFilePath &path);
// The header and the frame table; no stroke is read.
Index readIndex(QIODevice &device, const TFilePath &path);
// A new palette, or a default one when the file holds none.
TPaletteP readPalette(QIODevice &device, const Index &index, const TFilePath &path);
TVectorImageP readFrame(QIODevice &device, const FrameEntry &entry, const TFilePath &path);
// Every frame, with the palette set on the level and on each image.
TLevelP readLevel(QIODevice &device, const TFilePath &path);

// Throws TImageException naming path for frames the reader would take for
// damage: a negative frame number or a letter over 255 bytes, a stroke with
// a negative style, without points, with a point that is not a number or a
// negative thickness; a palette the palette reader would refuse.
void checkWritable(const Frames &frames, const TPalette *palette, const TFilePath &path);
// The whole file, given to sink piece by piece in file order, one frame at a
// time, of frames that passed checkWritable. A null palette writes a new
// default one. Throws TException.
void write(const Frames &frames, const TPalette *palette,
           const std::function<void(const QByteArray &)> &sink);
// The whole file at once, checkWritable first.
QByteArray encode(const Frames &frames, const TPalette *palette);

}  // namespace PliFormat
