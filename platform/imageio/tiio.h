#pragma once

// The image-format library's entry points: registration of every format with
// the level I/O registry, and the options users edit per format.

#include <QStringList>

#include <string>

class TPropertyGroup;

namespace Tiio {

// Registers the single-picture raster formats (png, tif/tiff, tga, jpg/jpeg,
// bmp, sgi/rgb): level readers and writers for pictures and numbered
// sequences, image writers, the "svg" export of vector frames and "exr"
// (read, and written unlisted). Calling it again changes nothing.
void defineStd();

// A new group of the format's writing options ("Bits Per Pixel", "Alpha
// Channel", "Quality", ...), owned by the caller; null for a format without
// options. Movies: "Quality" (1-100) and "Scale" (percent) for "mp4", "mov",
// "webm" and "avi"; "Scale" and "Looping" for "gif".
TPropertyGroup *makeWriterProperties(const std::string &extension);

// Option names are translated when a group is made, so only groups made
// later follow a language change.
void updateFileWritersPropertiesTranslation();

// The raster picture codecs.
class Writer {
public:
  // Appends the extensions the raster codecs write; all of them are render
  // formats, so the flag changes nothing.
  static void getSupportedFormats(QStringList &formats, bool onlyRenderFormats);
};

}  // namespace Tiio

// Registers every format: those of Tiio::defineStd, the vector level "pli",
// the palettes "qsd" and "plt" (read only), the colour-mapped raster
// levels, and the movies read and written through ffmpeg (moviereader.h,
// moviewriter.h). The flag asks for a lighter set at start-up; every format
// here is light, so it changes nothing yet.
void initImageIo(bool lightVersion = false);
