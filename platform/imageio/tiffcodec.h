#pragma once

// The TIFF pictures Qt's plug-in cannot read at their depth (32-bit float
// samples, 16-bit greys), read with libtiff and turned as the file says, with
// colours brought to sRGB where the file gives a profile; the count of a
// file's pages.

#include "traster.h"

#include <QByteArray>

class QIODevice;
class TFilePath;

namespace TiffCodec {

struct Header {
  int m_width = 0, m_height = 0;
};

// True when the first page is one read here rather than by Qt; its size is
// then set. False for bytes libtiff cannot open (Qt then says why).
bool readsHere(const QByteArray &bytes, Header &header);

// The first page as a 64-bit premultiplied raster, with the dpi the file
// gives (0 where it gives none). Throws TImageException naming the file and
// the reason.
TRaster64P read(const QByteArray &bytes, const TFilePath &path, double &dpix, double &dpiy);

// The first page's ICC profile; empty for none.
QByteArray iccProfile(const QByteArray &bytes);

// The pages (directories) of an open TIFF file; 0 when it is no TIFF.
int pageCount(QIODevice &device);

}  // namespace TiffCodec
