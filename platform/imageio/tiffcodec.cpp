#include "tiffcodec.h"

#include "imagefileerror.h"
#include "pictureprofile.h"

#include <QBuffer>
#include <QIODevice>

#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// libtiff reads through these from a device already open, so that nothing
// is read twice and its messages come back to us instead of to stderr.
struct TiffSource {
  QIODevice *device;
  std::string error;
};

tsize_t tiffReadProc(thandle_t h, tdata_t buffer, tsize_t size) {
  return tsize_t(static_cast<TiffSource *>(h)->device->read(static_cast<char *>(buffer), size));
}
tsize_t tiffWriteProc(thandle_t, tdata_t, tsize_t) { return 0; }
toff_t tiffSeekProc(thandle_t h, toff_t offset, int whence) {
  QIODevice *device = static_cast<TiffSource *>(h)->device;
  qint64 position   = qint64(offset);
  if (whence == SEEK_CUR) position += device->pos();
  if (whence == SEEK_END) position += device->size();
  if (position < 0 || !device->seek(position)) return toff_t(-1);
  return toff_t(position);
}
int tiffCloseProc(thandle_t) { return 0; }
toff_t tiffSizeProc(thandle_t h) { return toff_t(static_cast<TiffSource *>(h)->device->size()); }
int tiffMapProc(thandle_t, tdata_t *, toff_t *) { return 0; }
void tiffUnmapProc(thandle_t, tdata_t, toff_t) {}

int keepTiffError(TIFF *, void *user, const char *, const char *format, va_list args) {
  char text[512];
  std::vsnprintf(text, sizeof(text), format, args);
  std::string &error = static_cast<TiffSource *>(user)->error;
  if (error.empty()) error = text;
  return 1;
}
int dropTiffWarning(TIFF *, void *, const char *, const char *, va_list) { return 1; }

struct TiffCloser {
  void operator()(TIFF *tiff) const { TIFFClose(tiff); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

TiffHandle openTiff(TiffSource &source) {
  if (!source.device->seek(0)) return TiffHandle();
  TIFFOpenOptions *options = TIFFOpenOptionsAlloc();
  TIFFOpenOptionsSetErrorHandlerExtR(options, keepTiffError, &source);
  TIFFOpenOptionsSetWarningHandlerExtR(options, dropTiffWarning, &source);
  // A damaged tag table must not make libtiff allocate gigabytes.
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(1) << 30);
  TIFF *tiff = TIFFClientOpenExt("picture", "rm", &source, tiffReadProc, tiffWriteProc,
                                 tiffSeekProc, tiffCloseProc, tiffSizeProc, tiffMapProc,
                                 tiffUnmapProc, options);
  TIFFOpenOptionsFree(options);
  return TiffHandle(tiff);
}

struct TiffLayout {
  uint32_t width = 0, height = 0;
  uint16_t bits = 0, samples = 0, format = SAMPLEFORMAT_UINT, photometric = 0, planar = 0;
  uint16_t orientation = ORIENTATION_TOPLEFT;
  int colours = 0;
  bool alpha = false, premultiplied = false;
};

TiffLayout tiffLayoutOf(TIFF *tiff) {
  TiffLayout l;
  TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &l.width);
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &l.height);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &l.bits);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &l.samples);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &l.format);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &l.planar);
  if (!TIFFGetField(tiff, TIFFTAG_ORIENTATION, &l.orientation) || l.orientation < 1 ||
      l.orientation > 8)
    l.orientation = ORIENTATION_TOPLEFT;
  if (!TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &l.photometric))
    l.photometric = l.samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
  const bool grey = l.photometric == PHOTOMETRIC_MINISBLACK ||
                    l.photometric == PHOTOMETRIC_MINISWHITE;
  l.colours = grey ? 1 : l.photometric == PHOTOMETRIC_RGB ? 3 : 0;
  l.alpha   = l.colours > 0 && l.samples > l.colours;
  if (l.alpha) {
    uint16_t count       = 0;
    const uint16_t *kind = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &count, &kind) && count > 0 && kind)
      l.premultiplied = kind[0] == EXTRASAMPLE_ASSOCALPHA;
  }
  return l;
}

// What Qt's plug-in reads at a lower depth or not at all.
bool readsAtDepth(const TiffLayout &l) {
  if (l.format == SAMPLEFORMAT_IEEEFP) return true;
  return l.bits == 16 && l.colours == 1;
}

// Orientations 5 to 8 keep the picture's columns as rows.
bool turnsSides(uint16_t orientation) { return orientation >= ORIENTATION_LEFTTOP; }

// The picture as it is to be seen, from its rows as stored (both top row
// first in the coordinates here, bottom row first in the rasters).
TRaster64P oriented(const TRaster64P &stored, uint16_t orientation) {
  if (orientation == ORIENTATION_TOPLEFT) return stored;
  const int w = stored->getLx(), h = stored->getLy();
  const bool turned = turnsSides(orientation);
  const int ow = turned ? h : w, oh = turned ? w : h;
  TRaster64P out(ow, oh);
  for (int Y = 0; Y < oh; ++Y) {
    TPixel64 *row = out->pixels(oh - 1 - Y);
    for (int X = 0; X < ow; ++X) {
      int x = X, y = Y;
      switch (orientation) {
      case ORIENTATION_TOPRIGHT: x = w - 1 - X; break;
      case ORIENTATION_BOTRIGHT: x = w - 1 - X, y = h - 1 - Y; break;
      case ORIENTATION_BOTLEFT: y = h - 1 - Y; break;
      case ORIENTATION_LEFTTOP: x = Y, y = X; break;
      case ORIENTATION_RIGHTTOP: x = Y, y = ow - 1 - X; break;
      case ORIENTATION_RIGHTBOT: x = oh - 1 - Y, y = ow - 1 - X; break;
      case ORIENTATION_LEFTBOT: x = oh - 1 - Y, y = X; break;
      default: break;
      }
      row[X] = stored->pixels(h - 1 - y)[x];
    }
  }
  return out;
}

USHORT floatToSixteen(float v) {
  if (!(v > 0)) return 0;  // also NaN
  if (v >= 1) return 65535;
  return USHORT(std::lround(v * 65535.0f));
}

QByteArray iccOf(TIFF *tiff) {
  uint32_t size    = 0;
  const void *data = nullptr;
  if (!TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &size, &data) || !data) return QByteArray();
  return QByteArray(static_cast<const char *>(data), int(std::min<uint32_t>(size, 1u << 30)));
}

// The page's profile, where it fits its colours.
PictureProfile profileOf(TIFF *tiff, const TiffLayout &l) {
  PictureProfile profile = PictureProfile::fromIcc(iccOf(tiff));
  if (profile.isNull() || profile.isGrey() != (l.colours == 1)) return PictureProfile();
  return profile;
}

}  // namespace

QByteArray TiffCodec::iccProfile(const QByteArray &bytes) {
  QByteArray copy = bytes;
  QBuffer buffer(&copy);
  if (!buffer.open(QIODevice::ReadOnly)) return QByteArray();
  TiffSource source{&buffer, std::string()};
  const TiffHandle tiff = openTiff(source);
  return tiff ? iccOf(tiff.get()) : QByteArray();
}

bool TiffCodec::readsHere(const QByteArray &bytes, Header &header) {
  QByteArray copy = bytes;  // shares the data
  QBuffer buffer(&copy);
  if (!buffer.open(QIODevice::ReadOnly)) return false;
  TiffSource source{&buffer, std::string()};
  const TiffHandle tiff = openTiff(source);
  if (!tiff) return false;
  const TiffLayout l = tiffLayoutOf(tiff.get());
  if (!readsAtDepth(l)) return false;
  const uint32_t seenWidth  = turnsSides(l.orientation) ? l.height : l.width;
  const uint32_t seenHeight = turnsSides(l.orientation) ? l.width : l.height;
  header.m_width            = int(std::min<uint32_t>(seenWidth, 1u << 30));
  header.m_height           = int(std::min<uint32_t>(seenHeight, 1u << 30));
  return true;
}

TRaster64P TiffCodec::read(const QByteArray &bytes, const TFilePath &path, double &dpix,
                           double &dpiy) {
  QByteArray copy = bytes;
  QBuffer buffer(&copy);
  buffer.open(QIODevice::ReadOnly);
  TiffSource source{&buffer, std::string()};
  const TiffHandle tiff = openTiff(source);
  if (!tiff) fail(path, "cannot read the picture: " + source.error);
  const TiffLayout l = tiffLayoutOf(tiff.get());
  if (l.width == 0 || l.height == 0) fail(path, "the picture has no pixels");
  if (l.width > uint32_t(MaxPictureSide) || l.height > uint32_t(MaxPictureSide))
    fail(path, "the picture is too large");
  if (l.colours == 0) fail(path, "only grey and RGB TIFF pictures of this depth are read");
  const bool isFloat = l.format == SAMPLEFORMAT_IEEEFP;
  if ((isFloat && l.bits != 32) || (!isFloat && l.bits != 16))
    fail(path, "TIFF samples of " + std::to_string(l.bits) + " bits in this format are not read");
  if (TIFFIsTiled(tiff.get())) fail(path, "tiled TIFF pictures of this depth are not read");
  if (l.planar != PLANARCONFIG_CONTIG && l.samples > 1)
    fail(path, "TIFF pictures of this depth with separate planes are not read");

  const int lx = int(l.width), ly = int(l.height);
  const tmsize_t lineBytes = TIFFScanlineSize(tiff.get());
  const tmsize_t needed    = tmsize_t(lx) * l.samples * (l.bits / 8);
  if (lineBytes < needed) fail(path, "the picture's rows are damaged");
  std::vector<unsigned char> line(static_cast<size_t>(lineBytes));
  TRaster64P raster(lx, ly);
  const bool inverted = l.photometric == PHOTOMETRIC_MINISWHITE;
  // Colours described by a profile of their own are brought to sRGB before
  // they are cut to the raster's range (linear light beyond 1 included).
  const PictureProfile profile = profileOf(tiff.get(), l);
  const int n                  = l.colours + (l.alpha ? 1 : 0);
  std::vector<float> straight(profile.isNull() ? 0 : size_t(lx) * size_t(l.colours));
  std::vector<float> alphas(straight.empty() ? 0 : size_t(lx));
  std::vector<float> srgb(straight.empty() ? 0 : size_t(lx) * 3);
  for (int y = 0; y < ly; ++y) {
    if (TIFFReadScanline(tiff.get(), line.data(), uint32_t(y), 0) < 0)
      fail(path, "cannot read the picture: " + source.error);
    TPixel64 *out = raster->pixels(ly - 1 - y);
    if (!profile.isNull()) {
      for (int x = 0; x < lx; ++x) {
        float v[4] = {0, 0, 0, 1};
        for (int c = 0; c < n; ++c) {
          const size_t at = (size_t(x) * l.samples + size_t(c)) * (l.bits / 8);
          float &f        = v[c == l.colours ? 3 : c];
          if (isFloat) {
            std::memcpy(&f, line.data() + at, sizeof f);
          } else {
            USHORT s;
            std::memcpy(&s, line.data() + at, sizeof s);
            f = s / 65535.0f;
          }
        }
        if (inverted) v[0] = 1 - v[0];
        const float a = std::min(std::max(v[3], 0.0f), 1.0f);
        for (int c = 0; c < l.colours; ++c)
          straight[size_t(x) * l.colours + size_t(c)] =
              l.premultiplied ? (a > 0 ? v[c] / a : 0.0f) : v[c];
        alphas[size_t(x)] = a;
      }
      profile.toSrgb(straight.data(), srgb.data(), lx);
      for (int x = 0; x < lx; ++x) {
        const float a  = alphas[size_t(x)];
        const float *s = &srgb[size_t(x) * 3];
        out[x] = TPixel64(floatToSixteen(std::min(std::max(s[0], 0.0f), 1.0f) * a),
                          floatToSixteen(std::min(std::max(s[1], 0.0f), 1.0f) * a),
                          floatToSixteen(std::min(std::max(s[2], 0.0f), 1.0f) * a),
                          floatToSixteen(a));
      }
      continue;
    }
    for (int x = 0; x < lx; ++x) {
      USHORT v[4] = {0, 0, 0, 65535};
      for (int c = 0; c < n; ++c) {
        const size_t at = (size_t(x) * l.samples + size_t(c)) * (l.bits / 8);
        if (isFloat) {
          float f;
          std::memcpy(&f, line.data() + at, sizeof f);
          v[c == l.colours ? 3 : c] = floatToSixteen(f);
        } else {
          USHORT s;
          std::memcpy(&s, line.data() + at, sizeof s);
          v[c == l.colours ? 3 : c] = s;
        }
      }
      if (l.colours == 1) {
        if (inverted) v[0] = USHORT(65535 - v[0]);
        v[1] = v[2] = v[0];
      }
      const USHORT m = v[3];
      for (int c = 0; c < 3; ++c)
        v[c] = l.premultiplied ? std::min(v[c], m)
                               : USHORT((unsigned(v[c]) * m + 32767) / 65535);
      out[x] = TPixel64(v[0], v[1], v[2], m);
    }
  }

  dpix = dpiy = 0;
  float xres = 0, yres = 0;
  uint16_t unit = RESUNIT_INCH;
  TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_RESOLUTIONUNIT, &unit);
  if (unit != RESUNIT_NONE && TIFFGetField(tiff.get(), TIFFTAG_XRESOLUTION, &xres) &&
      TIFFGetField(tiff.get(), TIFFTAG_YRESOLUTION, &yres) && xres > 0 && yres > 0) {
    const double scale = unit == RESUNIT_CENTIMETER ? 2.54 : 1.0;
    dpix               = xres * scale;
    dpiy               = yres * scale;
    if (turnsSides(l.orientation)) std::swap(dpix, dpiy);
  }
  return oriented(raster, l.orientation);
}

int TiffCodec::pageCount(QIODevice &device) {
  TiffSource source{&device, std::string()};
  const TiffHandle tiff = openTiff(source);
  return tiff ? int(TIFFNumberOfDirectories(tiff.get())) : 0;
}
