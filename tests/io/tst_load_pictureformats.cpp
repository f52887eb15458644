// Pictures and movies as other programs write them, made here with ffmpeg,
// OpenEXR and libtiff, loaded as a user loads them: each gives the pixels
// of the library's or ffmpeg's own decode (within one 8-bit unit), or is
// refused with a message naming the file; none leaves an empty column.

#include "loadfixture.h"

#include "../platform/imageio/movietables.h"

#include "../platform/psd/psdtestwriter.h"

#include "iocommand.h"

#include "dialogs.h"
#include "kravoscene.h"
#include "psdlevelreader.h"
#include "tapp.h"
#include "texception.h"
#include "tfiletype.h"
#include "tiio.h"
#include "tlevelio.h"
#include "timage.h"
#include "tmessagerepository.h"
#include "traster.h"
#include "txsheet.h"
#include "txshcell.h"
#include "txshsimplelevel.h"

#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfInputPart.h>
#include <ImfMultiPartInputFile.h>
#include <ImfMultiPartOutputFile.h>
#include <ImfOutputPart.h>
#include <ImfPartType.h>
#include <ImfStringAttribute.h>

#include <lcms2.h>
#include <png.h>
#include <tiffio.h>
#include <zlib.h>

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QMainWindow>
#include <QProcess>
#include <QtTest>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <array>
#include <cmath>
#include <vector>

namespace {

// Straight RGBA, 8 bits, top row first: what ffmpeg and the libraries give.
struct Frame {
  int lx = 0, ly = 0;
  std::vector<float> rgba;  // 0..1, straight
};
using Frames = std::vector<Frame>;

int to8(float v) { return int(std::lround(std::min(std::max(v, 0.0f), 1.0f) * 255.0f)); }

bool run(const QString &program, const QStringList &args, QByteArray *out = nullptr) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForStarted(30000) || !p.waitForFinished(120000)) return false;
  if (out) *out = p.readAllStandardOutput();
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    qWarning() << program << args << p.readAllStandardError();
    return false;
  }
  return true;
}

// ffmpeg's own decode of every frame, with the decoder named (or its default).
Frames ffmpegFrames(const QString &path, int lx, int ly, const QString &decoder = QString()) {
  QStringList args{"-v", "error", "-nostdin"};
  if (!decoder.isEmpty()) args << "-c:v" << decoder;
  args << "-i" << path << "-f" << "rawvideo" << "-pix_fmt" << "rgba" << "-";
  QByteArray bytes;
  Frames frames;
  if (!run("ffmpeg", args, &bytes)) return frames;
  const int size = lx * ly * 4;
  for (int at = 0; at + size <= bytes.size(); at += size) {
    Frame f{lx, ly, {}};
    for (int i = 0; i < size; ++i) f.rgba.push_back(quint8(bytes[at + i]) / 255.0f);
    frames.push_back(f);
  }
  return frames;
}

// The 8-bit premultiplied pixel of a loaded raster at (x, y), y from the top.
TPixel32 pixelOf(const TRasterP &raster, int x, int y) {
  const int row = raster->getLy() - 1 - y;
  if (TRaster32P r32 = raster) return r32->pixels(row)[x];
  if (TRaster64P r64 = raster) {
    const TPixel64 p = r64->pixels(row)[x];
    auto c           = [](int v) { return (v * 255 + 32767) / 65535; };
    return TPixel32(c(p.r), c(p.g), c(p.b), c(p.m));
  }
  return TPixel32(0, 0, 0, 0);
}

// Within one unit of the reference, premultiplied as the program keeps it.
QString compare(const TRasterP &raster, const Frame &ref) {
  if (!raster) return "no raster";
  if (raster->getLx() != ref.lx || raster->getLy() != ref.ly)
    return QString("size %1x%2, expected %3x%4")
        .arg(raster->getLx()).arg(raster->getLy()).arg(ref.lx).arg(ref.ly);
  for (int y = 0; y < ref.ly; ++y)
    for (int x = 0; x < ref.lx; ++x) {
      const float *s = &ref.rgba[size_t(y * ref.lx + x) * 4];
      const float a  = std::min(std::max(s[3], 0.0f), 1.0f);
      const int want[4] = {to8(std::min(s[0], 1.0f) * a), to8(std::min(s[1], 1.0f) * a),
                           to8(std::min(s[2], 1.0f) * a), to8(a)};
      const TPixel32 p  = pixelOf(raster, x, y);
      const int got[4]  = {p.r, p.g, p.b, p.m};
      for (int c = 0; c < 4; ++c)
        if (std::abs(got[c] - want[c]) > 1)
          return QString("pixel %1,%2 channel %3: %4, expected %5")
              .arg(x).arg(y).arg(c).arg(got[c]).arg(want[c]);
    }
  return QString();
}

// A small picture of distinct colours, one half-transparent and one clear.
Frame samplePicture(int lx, int ly) {
  Frame f{lx, ly, {}};
  for (int y = 0; y < ly; ++y)
    for (int x = 0; x < lx; ++x) {
      const float a = (x + y) % 3 == 0 ? 1.0f : (x + y) % 3 == 1 ? 0.5f : 0.0f;
      f.rgba.insert(f.rgba.end(), {float(x) / (lx - 1), float(y) / (ly - 1), 1.0f, a});
    }
  return f;
}

// The channels R, G, B, A of a part, by their names, into straight colours:
// OpenEXR's own decode. Only colours of 0 or 1 are written, so the gamma the
// level reads with changes nothing.
Frame exrFrame(const QString &path, int part, const std::string &prefix) {
  Imf::MultiPartInputFile file(path.toLocal8Bit().constData());
  Imf::InputPart in(file, part);
  const Imath::Box2i w = in.header().dataWindow();
  const int lx = w.max.x - w.min.x + 1, ly = w.max.y - w.min.y + 1;
  std::vector<float> premultiplied(size_t(lx * ly * 4));
  Imf::FrameBuffer fb;
  const char *names[] = {"R", "G", "B", "A"};
  for (int c = 0; c < 4; ++c)
    fb.insert(prefix + names[c],
              Imf::Slice(Imf::FLOAT, reinterpret_cast<char *>(premultiplied.data() + c),
                         sizeof(float) * 4, sizeof(float) * 4 * size_t(lx)));
  in.setFrameBuffer(fb);
  in.readPixels(w.min.y, w.max.y);
  Frame f{lx, ly, premultiplied};
  for (size_t i = 0; i < f.rgba.size(); i += 4)
    for (int c = 0; c < 3; ++c)
      f.rgba[i + c] = f.rgba[i + 3] > 0 ? f.rgba[i + c] / f.rgba[i + 3] : 0;
  return f;
}

Imf::Header exrHeader(int lx, int ly, const std::string &prefix, const char *name) {
  Imf::Header h(lx, ly);
  for (const char *c : {"R", "G", "B", "A"})
    h.channels().insert(prefix + c, Imf::Channel(Imf::HALF));
  h.setName(name);
  h.setType(Imf::SCANLINEIMAGE);
  return h;
}

// Premultiplied halves of 0 and 1 only (see exrFrame).
void writeExrPart(Imf::OutputPart &out, const std::string &prefix, int lx, int ly) {
  std::vector<half> pixels(size_t(lx * ly * 4));
  for (int y = 0; y < ly; ++y)
    for (int x = 0; x < lx; ++x) {
      half *p = &pixels[size_t(y * lx + x) * 4];
      const bool clear = (x + y) % 3 == 2;
      p[0] = clear ? 0.0f : float(x % 2);
      p[1] = clear ? 0.0f : float(y % 2);
      p[2] = clear ? 0.0f : 1.0f;
      p[3] = clear ? 0.0f : 1.0f;
    }
  Imf::FrameBuffer fb;
  const char *names[] = {"R", "G", "B", "A"};
  for (int c = 0; c < 4; ++c)
    fb.insert(prefix + names[c], Imf::Slice(Imf::HALF, reinterpret_cast<char *>(pixels.data() + c),
                                            sizeof(half) * 4, sizeof(half) * 4 * size_t(lx)));
  out.setFrameBuffer(fb);
  out.writePixels(ly);
}

// A TIFF of the given pages, written with libtiff: 32-bit float RGBA, 16-bit
// grey, or 8-bit RGB (a page per colour).
bool writeTiff(const QString &path, const QString &kind, const Frame &picture, int pages = 1,
               int orientation = 0, const QByteArray &icc = QByteArray()) {
  TIFF *tiff = TIFFOpen(path.toLocal8Bit().constData(), "w");
  if (!tiff) return false;
  const int lx = picture.lx, ly = picture.ly;
  for (int page = 0; page < pages; ++page) {
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(lx));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(ly));
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, uint32_t(1));
    if (orientation) TIFFSetField(tiff, TIFFTAG_ORIENTATION, uint16_t(orientation));
    if (!icc.isEmpty())
      TIFFSetField(tiff, TIFFTAG_ICCPROFILE, uint32_t(icc.size()), icc.constData());
    std::vector<unsigned char> row;
    if (kind == "float") {
      TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 32);
      TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 4);
      TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_IEEEFP);
      TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
      const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
      TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    } else if (kind == "grey16" || kind == "grey8") {
      TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, kind == "grey16" ? 16 : 8);
      TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
      TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    } else if (kind == "rgba8") {
      TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
      TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 4);
      TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
      const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
      TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    } else {
      TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
      TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
      TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
      TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
      TIFFSetField(tiff, TIFFTAG_PAGENUMBER, uint16_t(page), uint16_t(pages));
    }
    for (int y = 0; y < ly; ++y) {
      row.clear();
      for (int x = 0; x < lx; ++x) {
        const float *s = &picture.rgba[size_t(y * lx + x) * 4];
        if (kind == "float") {
          for (int c = 0; c < 4; ++c) {
            const unsigned char *b = reinterpret_cast<const unsigned char *>(&s[c]);
            row.insert(row.end(), b, b + 4);
          }
        } else if (kind == "grey16") {
          const uint16_t v = uint16_t(std::lround(s[0] * 65535.0f));
          const unsigned char *b = reinterpret_cast<const unsigned char *>(&v);
          row.insert(row.end(), b, b + 2);
        } else if (kind == "grey8") {
          row.push_back(quint8(to8(s[0])));
        } else if (kind == "rgba8") {
          for (int c = 0; c < 4; ++c) row.push_back(quint8(to8(s[c])));
        } else {
          for (int c = 0; c < 3; ++c) row.push_back(quint8(to8(page == 0 ? s[c] : 1 - s[c])));
        }
      }
      if (TIFFWriteScanline(tiff, row.data(), uint32_t(y), 0) < 0) {
        TIFFClose(tiff);
        return false;
      }
    }
    TIFFWriteDirectory(tiff);
  }
  TIFFClose(tiff);
  return true;
}

// libtiff's own decode of the first page, as straight colours.
Frame tiffFrame(const QString &path) {
  Frame f;
  TIFF *tiff = TIFFOpen(path.toLocal8Bit().constData(), "r");
  if (!tiff) return f;
  uint32_t lx = 0, ly = 0;
  uint16_t bits = 0, samples = 0;
  TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &lx);
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &ly);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
  f.lx = int(lx);
  f.ly = int(ly);
  std::vector<unsigned char> line(size_t(TIFFScanlineSize(tiff)));
  for (uint32_t y = 0; y < ly; ++y) {
    TIFFReadScanline(tiff, line.data(), y, 0);
    for (uint32_t x = 0; x < lx; ++x) {
      float v[4] = {0, 0, 0, 1};
      for (int c = 0; c < samples; ++c) {
        const size_t at = (size_t(x) * samples + size_t(c)) * (bits / 8);
        if (bits == 32) {
          std::memcpy(&v[c], line.data() + at, 4);
        } else if (bits == 16) {
          uint16_t s;
          std::memcpy(&s, line.data() + at, 2);
          v[c] = s / 65535.0f;
        } else {
          v[c] = line[at] / 255.0f;
        }
      }
      if (samples == 1) v[1] = v[2] = v[0];
      f.rgba.insert(f.rgba.end(), v, v + 4);
    }
  }
  TIFFClose(tiff);
  return f;
}

// Layered pictures, rotated and colour-profiled ones, as painting programs,
// renderers and scanners write them.

// An EXR of one part whose colours are in layers of prefixed channels, all
// of the sample type given, each layer's premultiplied pixels from pick().
template <class Pick>
void writeLayeredExr(const QString &path, int lx, int ly, Imf::PixelType type,
                     const std::vector<std::string> &layers, const std::vector<bool> &alpha,
                     const std::string &listing, Pick pick) {
  Imf::Header header(lx, ly);
  for (size_t l = 0; l < layers.size(); ++l)
    for (const char *c : {"R", "G", "B", "A"})
      if (c[0] != 'A' || alpha[l])
        header.channels().insert(layers[l] + "." + c, Imf::Channel(type));
  if (!listing.empty()) header.insert("layers_info", Imf::StringAttribute(listing));
  header.setName("picture");
  header.setType(Imf::SCANLINEIMAGE);
  const Imf::Header headers[] = {header};
  Imf::MultiPartOutputFile out(path.toLocal8Bit().constData(), headers, 1);
  Imf::OutputPart part(out, 0);
  std::vector<float> floats(layers.size() * size_t(lx * ly * 4));
  std::vector<half> halves(floats.size());
  Imf::FrameBuffer fb;
  const char *names[] = {"R", "G", "B", "A"};
  for (size_t l = 0; l < layers.size(); ++l) {
    for (int y = 0; y < ly; ++y)
      for (int x = 0; x < lx; ++x) {
        const std::array<float, 4> p = pick(int(l), x, y);
        for (int c = 0; c < 4; ++c) {
          const size_t at = (l * size_t(lx * ly) + size_t(y * lx + x)) * 4 + size_t(c);
          floats[at] = p[size_t(c)];
          halves[at] = p[size_t(c)];
        }
      }
    for (int c = 0; c < (alpha[l] ? 4 : 3); ++c) {
      const size_t at = l * size_t(lx * ly) * 4 + size_t(c);
      char *base      = type == Imf::HALF ? reinterpret_cast<char *>(&halves[at])
                                          : reinterpret_cast<char *>(&floats[at]);
      const size_t sample = type == Imf::HALF ? sizeof(half) : sizeof(float);
      fb.insert(layers[l] + "." + names[c],
                Imf::Slice(type, base, sample * 4, sample * 4 * size_t(lx)));
    }
  }
  part.setFrameBuffer(fb);
  part.writePixels(ly);
}

// The picture as Qt's TIFF plug-in shows it, turned as the file says.
Frame qtFrame(const QString &path) {
  QImageReader reader(path);
  reader.setAutoTransform(true);
  const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
  Frame f{image.width(), image.height(), {}};
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      f.rgba.insert(f.rgba.end(), {qRed(p) / 255.0f, qGreen(p) / 255.0f, qBlue(p) / 255.0f,
                                   qAlpha(p) / 255.0f});
    }
  return f;
}

// sRGB's encoding of linear light.
float srgbOf(float linear) {
  const float v = std::min(std::max(linear, 0.0f), 1.0f);
  return v <= 0.0031308f ? 12.92f * v : 1.055f * std::pow(v, 1 / 2.4f) - 0.055f;
}

// A profile of sRGB's primaries and white with linear light, as image
// editors embed in pictures of linear light.
QByteArray linearProfile() {
  const cmsCIExyY white             = {0.3127, 0.3290, 1};
  const cmsCIExyYTRIPLE primaries   = {{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}};
  cmsToneCurve *linear              = cmsBuildGamma(nullptr, 1.0);
  cmsToneCurve *curves[3]           = {linear, linear, linear};
  cmsHPROFILE profile               = cmsCreateRGBProfile(&white, &primaries, curves);
  cmsFreeToneCurve(linear);
  cmsUInt32Number size = 0;
  cmsSaveProfileToMem(profile, nullptr, &size);
  QByteArray bytes(int(size), '\0');
  cmsSaveProfileToMem(profile, bytes.data(), &size);
  cmsCloseProfile(profile);
  return bytes;
}

// A PNG written with libpng, RGBA of the bits given, its colours described by
// the chunks named ("iCCP" with the linear profile, "gAMA" of linear light,
// "standard gAMA" of 1/2.2, "sRGB" with the gamma chunk writers add to it),
// before the picture's data.
bool writePng(const QString &path, const Frame &picture, int bits, const QStringList &chunks) {
  FILE *out = std::fopen(path.toLocal8Bit().constData(), "wb");
  if (!out) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info  = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(out);
    return false;
  }
  png_init_io(png, out);
  png_set_IHDR(png, info, png_uint_32(picture.lx), png_uint_32(picture.ly), bits,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  const QByteArray icc = linearProfile();
  if (chunks.contains("iCCP"))
    png_set_iCCP(png, info, "linear", PNG_COMPRESSION_TYPE_BASE,
                 reinterpret_cast<png_const_bytep>(icc.constData()), png_uint_32(icc.size()));
  if (chunks.contains("gAMA")) png_set_gAMA_fixed(png, info, 100000);
  if (chunks.contains("standard gAMA")) png_set_gAMA_fixed(png, info, 45455);
  if (chunks.contains("sRGB")) png_set_sRGB_gAMA_and_cHRM(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
  png_write_info(png, info);
  std::vector<unsigned char> row;
  for (int y = 0; y < picture.ly; ++y) {
    row.clear();
    for (int x = 0; x < picture.lx; ++x)
      for (int c = 0; c < 4; ++c) {
        const float v = std::min(std::max(picture.rgba[size_t(y * picture.lx + x) * 4 + size_t(c)],
                                          0.0f), 1.0f);
        if (bits == 16) {
          const unsigned s = unsigned(std::lround(v * 65535.0f));
          row.push_back((unsigned char)(s >> 8));
          row.push_back((unsigned char)(s & 0xff));
        } else {
          row.push_back((unsigned char)std::lround(v * 255.0f));
        }
      }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return std::fclose(out) == 0;
}

// The picture's colours taken as linear light, in sRGB.
Frame srgbFrame(Frame f) {
  for (size_t i = 0; i < f.rgba.size(); i += 4)
    for (int c = 0; c < 3; ++c) f.rgba[i + size_t(c)] = srgbOf(f.rgba[i + size_t(c)]);
  return f;
}

}  // namespace

namespace {

// ffmpeg's own 16-bit decode of the first frame, straight, top row first.
std::vector<quint16> ffmpegFrame16(const QString &path, int lx, int ly) {
  QByteArray bytes;
  std::vector<quint16> rgba;
  if (!run("ffmpeg", {"-v", "error", "-nostdin", "-i", path, "-frames:v", "1", "-f", "rawvideo",
                      "-pix_fmt", "rgba64le", "-"},
           &bytes) ||
      bytes.size() < lx * ly * 8)
    return rgba;
  for (int i = 0; i < lx * ly * 4; ++i)
    rgba.push_back(quint16(quint8(bytes[2 * i]) | quint8(bytes[2 * i + 1]) << 8));
  return rgba;
}

}  // namespace

class LoadPictureFormatsTest : public QObject, public LoadFixture {
  Q_OBJECT

  QMainWindow *m_window = nullptr;

  QString file(const QString &name) const { return m_files.filePath(name); }

  // Writes the file of the row and gives the reference decode of its frames;
  // empty for a file that is to be refused.
  Frames make(const QString &kind, const QString &path) {
    if (kind == "exr layer") {
      {
        const Imf::Header headers[] = {exrHeader(5, 3, "Background.", "Background")};
        Imf::MultiPartOutputFile out(path.toLocal8Bit().constData(), headers, 1);
        Imf::OutputPart part(out, 0);
        writeExrPart(part, "Background.", 5, 3);
      }
      return {exrFrame(path, 0, "Background.")};
    }
    if (kind == "exr two parts") {
      // A first part of depth only, as renderers add: the colours are in the second.
      Imf::Header depth(5, 3);
      depth.channels().insert("Z", Imf::Channel(Imf::FLOAT));
      depth.setName("depth");
      depth.setType(Imf::SCANLINEIMAGE);
      {
        const Imf::Header headers[] = {depth, exrHeader(5, 3, "", "beauty")};
        Imf::MultiPartOutputFile out(path.toLocal8Bit().constData(), headers, 2);
        std::vector<float> z(15, 2.0f);
        Imf::OutputPart zPart(out, 0);
        Imf::FrameBuffer fb;
        fb.insert("Z", Imf::Slice(Imf::FLOAT, reinterpret_cast<char *>(z.data()), sizeof(float),
                                  sizeof(float) * 5));
        zPart.setFrameBuffer(fb);
        zPart.writePixels(3);
        Imf::OutputPart colours(out, 1);
        writeExrPart(colours, "", 5, 3);
      }
      return {exrFrame(path, 1, "")};
    }
    if (kind == "float tiff" || kind == "grey16 tiff" || kind == "pages tiff") {
      Frame picture = samplePicture(6, 4);
      // Beyond the picture's range and below it, as float pictures hold.
      picture.rgba[0] = 1.5f;
      picture.rgba[1] = -0.25f;
      const QString k = kind == "float tiff" ? "float" : kind == "grey16 tiff" ? "grey16" : "rgb";
      if (!writeTiff(path, k, picture, kind == "pages tiff" ? 3 : 1)) return {};
      return {tiffFrame(path)};
    }
    if (kind == "apng" || kind == "3gp" || kind == "vp9 alpha") {
      QStringList args{"-v", "error", "-nostdin", "-y", "-f", "lavfi"};
      int lx = 16, ly = 16;
      QString decoder;
      if (kind == "apng") {
        args << "-i" << "testsrc=size=16x16:rate=5:duration=0.6,format=rgba" << "-f" << "apng";
      } else if (kind == "3gp") {
        lx = 176, ly = 144;
        args << "-i" << "testsrc=size=176x144:rate=5:duration=0.6" << "-c:v" << "h263";
      } else {
        args << "-i" << "testsrc=size=16x16:rate=5:duration=0.6,format=rgba,"
                        "colorchannelmixer=aa=0.5"
             << "-c:v" << "libvpx-vp9" << "-pix_fmt" << "yuva420p";
        decoder = "libvpx-vp9";
      }
      args << path;
      if (!run("ffmpeg", args)) return {};
      return ffmpegFrames(path, lx, ly, decoder);
    }
    if (kind == "psd 0 dpi" || kind == "psd 1/65536 dpi") {
      PsdTestWriter w(6, 4);
      w.addLayer("bg", 1, QRect(0, 0, 6, 4), QColor(0, 0, 255));
      w.compositeColor = QColor(200, 100, 50);
      w.dpi            = kind == "psd 0 dpi" ? 0.0 : 1.0 / 65536;
      if (!w.write(path)) return {};
      Frame f{6, 4, {}};
      for (int i = 0; i < 24; ++i)
        f.rgba.insert(f.rgba.end(), {200 / 255.0f, 100 / 255.0f, 50 / 255.0f, 1.0f});
      return {f};
    }
    if (kind == "exr paint layers half" || kind == "exr paint layers float") {
      // As a layered paint program exports its document: a part of layers
      // named as in the document, their stack bottom first in an XML string
      // attribute. The upper layer covers the left half; the lower is clear
      // in its last row.
      const int lx = 6, ly = 3;
      auto pick = [&](int layer, int x, int y) -> std::array<float, 4> {
        if (layer == 1) return x < lx / 2 ? std::array<float, 4>{1, 0, 0, 1}
                                          : std::array<float, 4>{0, 0, 0, 0};
        if (y == ly - 1) return {0, 0, 0, 0};
        return {0, float(x % 2), 1, 1};
      };
      const std::string listing =
          "<!DOCTYPE layers>\n<root>\n"
          " <layer name=\"Background\" exr_name=\"Background\" visible=\"1\" opacity=\"255\""
          " compositeop=\"normal\" nodetype=\"paintlayer\"/>\n"
          " <layer name=\"Paint Layer 1\" exr_name=\"Paint Layer 1\" visible=\"1\""
          " opacity=\"255\" compositeop=\"normal\" nodetype=\"paintlayer\"/>\n</root>\n";
      // Stored in name order; "Background" sorts first but lies below.
      writeLayeredExr(path, lx, ly, kind.endsWith("half") ? Imf::HALF : Imf::FLOAT,
                      {"Background", "Paint Layer 1"}, {true, true}, listing, pick);
      Frame f{lx, ly, {}};
      for (int y = 0; y < ly; ++y)
        for (int x = 0; x < lx; ++x) {
          const std::array<float, 4> top = pick(1, x, y), bottom = pick(0, x, y);
          f.rgba.insert(f.rgba.end(), top[3] > 0 ? top.begin() : bottom.begin(),
                        top[3] > 0 ? top.end() : bottom.end());
        }
      return {f};
    }
    if (kind == "exr render passes") {
      // As a renderer writes its passes: one part, each pass a layer of the
      // view layer, the ambient occlusion without alpha sorting first.
      const int lx = 5, ly = 3;
      auto pick = [](int layer, int x, int y) -> std::array<float, 4> {
        if (layer == 0) return {1, 1, 1, 1};
        return (x + y) % 2 ? std::array<float, 4>{0, 1, 0, 1} : std::array<float, 4>{0, 0, 0, 0};
      };
      writeLayeredExr(path, lx, ly, Imf::HALF, {"ViewLayer.AO", "ViewLayer.Combined"},
                      {false, true}, std::string(), pick);
      return {exrFrame(path, 0, "ViewLayer.Combined.")};
    }
    if (kind == "psd matted") {
      // As an image editor writes a document with transparency: the
      // flattened picture laid over white, its alpha after blue, the layer
      // count negative.
      const int lx = 4, ly = 3;
      QImage layer(lx, ly, QImage::Format_ARGB32);
      QImage flat(lx, ly, QImage::Format_ARGB32);
      Frame f{lx, ly, {}};
      for (int y = 0; y < ly; ++y)
        for (int x = 0; x < lx; ++x) {
          const int a = std::array<int, 4>{255, 128, 40, 0}[size_t(x)];
          const QColor c(200, 30 + 60 * y, 90, a);
          layer.setPixelColor(x, y, c);
          auto matted = [&](int v) { return (v * a + 255 * (255 - a) + 127) / 255; };
          flat.setPixelColor(x, y, QColor(matted(c.red()), matted(c.green()), matted(c.blue()), a));
          f.rgba.insert(f.rgba.end(), {c.red() / 255.0f, c.green() / 255.0f, c.blue() / 255.0f,
                                       a / 255.0f});
        }
      PsdTestWriter w(lx, ly);
      w.addLayer("Layer", 1, QPoint(0, 0), layer);
      w.compositeAlpha = true;
      w.compositeImage = flat;
      if (!w.write(path)) return {};
      return {f};
    }
    if (kind.startsWith("rotated ")) {
      // As a scanner or camera writes a picture it kept unturned.
      Frame picture = samplePicture(5, 3);
      const int orientation = kind.section(' ', -1).toInt();
      const bool grey       = kind.contains("grey");
      const QString deep    = kind.contains("rgba8") ? "rgba8" : grey ? "grey16" : "float";
      if (!writeTiff(path, deep, picture, 1, orientation)) return {};
      const QString eight = file("reference.tif");
      if (!writeTiff(eight, grey ? "grey8" : "rgba8", picture, 1, orientation)) return {};
      return {qtFrame(eight)};
    }
    if (kind == "linear float tiff") {
      // As an image editor exports linear light: 32-bit float RGBA of
      // unassociated alpha with its linear profile in the ICC tag.
      Frame picture   = samplePicture(6, 4);
      picture.rgba[0] = 1.5f;
      if (!writeTiff(path, "float", picture, 1, 0, linearProfile())) return {};
      return {srgbFrame(picture)};
    }
    if (kind.startsWith("png ")) {
      // As image editors write them: the colour chunks after the header.
      const Frame picture = samplePicture(6, 4);
      const QStringList chunks = kind.section(' ', 2).split('+');
      if (!writePng(path, picture, kind.section(' ', 1, 1).toInt(), chunks)) return {};
      return {chunks.contains("sRGB") || chunks.contains("standard gAMA") ? picture
                                                                          : srgbFrame(picture)};
    }
    if (kind == "jpeg icc" || kind == "damaged profile png") {
      // A camera's JPEG with its profile in an APP2 marker after the start;
      // a PNG whose profile chunk holds no profile, which is read as it is.
      Frame picture = samplePicture(6, 4);
      for (size_t i = 3; i < picture.rgba.size(); i += 4) picture.rgba[i] = 1;
      const bool jpeg = kind.startsWith("jpeg");
      QByteArray bytes;
      if (jpeg) {
        QImage image(picture.lx, picture.ly, QImage::Format_RGB32);
        for (int y = 0; y < picture.ly; ++y)
          for (int x = 0; x < picture.lx; ++x) {
            const float *v = &picture.rgba[size_t(y * picture.lx + x) * 4];
            image.setPixel(x, y, qRgb(to8(v[0]), to8(v[1]), to8(v[2])));
          }
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(100);
        if (!writer.write(image)) return {};
      } else {
        const QString plain = file("plain-colours.png");
        if (!writePng(plain, picture, 8, {})) return {};
        QFile in(plain);
        if (!in.open(QIODevice::ReadOnly)) return {};
        bytes = in.readAll();
      }
      const QString unprofiled = file(jpeg ? "unprofiled.jpg" : "unprofiled.png");
      QFile plainFile(unprofiled);
      if (!plainFile.open(QIODevice::WriteOnly) || plainFile.write(bytes) != bytes.size())
        return {};
      plainFile.close();
      if (jpeg) {
        const QByteArray body = QByteArray("ICC_PROFILE\0\x01\x01", 14) + linearProfile();
        QByteArray marker("\xff\xe2", 2);
        marker += char((body.size() + 2) >> 8);
        marker += char((body.size() + 2) & 0xff);
        bytes.insert(2, marker + body);
      } else {
        const QByteArray body = QByteArray("bad\0\0", 5) + qCompress(QByteArray(300, 'x')).mid(4);
        QByteArray chunk;
        for (int shift = 24; shift >= 0; shift -= 8) chunk += char((body.size() >> shift) & 0xff);
        const QByteArray typed = "iCCP" + body;
        const quint32 crc = quint32(
            crc32(0, reinterpret_cast<const Bytef *>(typed.constData()), uInt(typed.size())));
        chunk += typed;
        for (int shift = 24; shift >= 0; shift -= 8) chunk += char((crc >> shift) & 0xff);
        bytes.insert(8 + 25, chunk);  // after the header chunk
      }
      QFile out(path);
      if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) return {};
      const Frame decoded = qtFrame(unprofiled);
      return {jpeg ? srgbFrame(decoded) : decoded};
    }
    if (kind == "text") {
      QFile text(path);
      if (text.open(QIODevice::WriteOnly)) text.write("not a picture, only text\n");
    }
    return {};
  }

private slots:
  void initTestCase() {
    QVERIFY(setUpCase());
    initImageIo();
    definePsdLevelReader();
    m_window = new QMainWindow();
    app()->setMainWindow(m_window);
  }
  void init() {
    setUp();
    TMessageRepository::instance()->clear();
  }
  void cleanupTestCase() {
    app()->setMainWindow(nullptr);
    delete m_window;
    tearDownCase();
  }

  // Every format the file types list as a picture or a movie has a reader.
  void everyListedPictureFormatIsRead() {
    std::vector<std::string> readers;
    Tiio::getLevelReaderFormats(readers);
    for (const std::string &ext : TFileType::movieExtensions())
      QVERIFY2(std::count(readers.begin(), readers.end(), ext), ext.c_str());
    for (const char *ext : {"png", "tif", "tiff", "tga", "jpg", "bmp", "sgi", "exr", "psd"})
      QVERIFY2(std::count(readers.begin(), readers.end(), std::string(ext)), ext);
  }

  void loadsOrSaysWhy_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("message");  // a warning that comes with the level
    QTest::newRow("EXR of layer-named channels") << "exr layer" << "krita.exr" << false << "";
    QTest::newRow("EXR of two parts") << "exr two parts" << "parts.exr" << false << "";
    QTest::newRow("32-bit float TIFF") << "float tiff" << "float.tif" << false << "";
    QTest::newRow("16-bit grey TIFF") << "grey16 tiff" << "grey.tif" << false << "";
    QTest::newRow("three-page TIFF") << "pages tiff" << "pages.tiff" << false
                                     << "holds 3 pages; only the first is read";
    QTest::newRow("APNG") << "apng" << "anim.apng" << false << "";
    QTest::newRow("3GP") << "3gp" << "phone.3gp" << false << "";
    QTest::newRow("VP9 with alpha") << "vp9 alpha" << "alpha.webm" << false << "";
    QTest::newRow("PSD at 0 dpi") << "psd 0 dpi" << "nodpi.psd" << false << "";
    QTest::newRow("PSD at 1/65536 dpi") << "psd 1/65536 dpi" << "tinydpi.psd" << false << "";
    QTest::newRow("text named .exr") << "text" << "text.exr" << true << "";
    QTest::newRow("listed old kind without a reader") << "text" << "old.kvt" << true << "";
    QTest::newRow("EXR of two paint layers, half")
        << "exr paint layers half" << "layers-half.exr" << false
        << "holds 2 layers; they are read composited";
    QTest::newRow("EXR of two paint layers, float")
        << "exr paint layers float" << "layers-float.exr" << false
        << "holds 2 layers; they are read composited";
    QTest::newRow("EXR of render passes") << "exr render passes" << "passes.exr" << false
                                          << "only the layer \"ViewLayer.Combined\" is read";
    QTest::newRow("PSD with transparency over white") << "psd matted" << "matted.psd" << false
                                                      << "";
    QTest::newRow("float TIFF turned right") << "rotated float 6" << "right.tif" << false << "";
    QTest::newRow("8-bit TIFF turned right") << "rotated rgba8 6" << "right8.tif" << false << "";
    QTest::newRow("8-bit TIFF upside down") << "rotated rgba8 3" << "down8.tif" << false << "";
    QTest::newRow("float TIFF mirrored") << "rotated float 2" << "mirror.tif" << false << "";
    QTest::newRow("16-bit grey TIFF turned left") << "rotated grey 8" << "left.tif" << false << "";
    QTest::newRow("16-bit grey TIFF upside down") << "rotated grey 3" << "down.tif" << false << "";
    QTest::newRow("16-bit grey TIFF transposed") << "rotated grey 5" << "transposed.tif" << false
                                                 << "";
    QTest::newRow("linear float TIFF with its profile")
        << "linear float tiff" << "linear.tif" << false << "";
    QTest::newRow("16-bit PNG with a linear profile") << "png 16 iCCP" << "linear16.png" << false
                                                      << "";
    QTest::newRow("PNG of linear gamma") << "png 8 gAMA" << "gamma.png" << false << "";
    QTest::newRow("PNG said to be sRGB") << "png 8 sRGB" << "srgb.png" << false << "";
    QTest::newRow("PNG of the standard gamma") << "png 8 standard gAMA" << "standard.png" << false
                                               << "";
    QTest::newRow("JPEG with a linear profile") << "jpeg icc" << "camera.jpg" << false << "";
    QTest::newRow("PNG with a damaged profile") << "damaged profile png" << "damaged.png" << false
                                                << "";
    QTest::newRow("16-bit grey TIFF turned and flipped")
        << "rotated grey 7" << "transverse.tif" << false << "";
  }
  void loadsOrSaysWhy() {
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(bool, refused);
    QFETCH(QString, message);
    const QString path = file(name);
    const Frames reference = make(kind, path);
    QVERIFY(QFile::exists(path));
    QCOMPARE(reference.empty(), refused);

    if (name.endsWith(".psd")) RkGui::ScriptedAnswers::push(1);
    // Browsing reads the frame table too: what the file holds is said only
    // once it is loaded.
    for (int browse = 0; browse < 2; ++browse) {
      TLevelReaderP browsed{TFilePath(path)};
      try {
        if (browsed) browsed->loadInfo();
      } catch (const TException &) {
      }
    }
    QVERIFY(TMessageRepository::instance()->getMessages().empty());
    IoCmd::LoadResourceArguments a = args({TFilePath(path)}, 0, 0);
    const int loaded               = IoCmd::loadResources(a, false);
    const QStringList said         = RkGui::ScriptedAnswers::askedTexts();
    if (refused) {
      QCOMPARE(loaded, 0);
      QVERIFY(xsh()->isColumnEmpty(0));
      bool named = false;
      for (const QString &text : said) named = named || text.contains(name);
      QVERIFY2(named, qPrintable(said.join(" | ")));
      return;
    }
    QCOMPARE(loaded, 1);
    TXshSimpleLevel *level = xsh()->getCell(0, 0).getSimpleLevel();
    QVERIFY(level);
    const std::vector<TFrameId> fids = level->getFids();
    QCOMPARE(int(fids.size()), int(reference.size()));
    for (size_t i = 0; i < fids.size(); ++i) {
      const TRasterImageP image = level->getFrame(fids[i], false);
      QVERIFY2(image, qPrintable(QString("frame %1 is blank").arg(i + 1)));
      const QString difference = compare(image->getRaster(), reference[i]);
      QVERIFY2(difference.isEmpty(), qPrintable(QString("frame %1: ").arg(i + 1) + difference));
    }
    if (kind == "grey16 tiff") {
      // Read at its depth: the exact 16-bit greys.
      const TRaster64P raster = TRasterImageP(level->getFrame(fids[0], false))->getRaster();
      QVERIFY(raster);
      QCOMPARE(int(raster->pixels(raster->getLy() - 1)[1].r), int(std::lround(65535.0 / 5)));
    }
    if (kind == "vp9 alpha") {
      const TRaster32P raster = TRasterImageP(level->getFrame(fids[0], false))->getRaster();
      QVERIFY(raster && std::abs(int(raster->pixels(0)[0].m) - 128) <= 1);
    }
    if (kind.endsWith(" dpi")) {
      // A resolution that cannot be one is none: the level is placed as a
      // picture without one is.
      IoCmd::LoadResourceArguments plain = args({picture("plain")}, 0, 1);
      QCOMPARE(IoCmd::loadResources(plain, false), 1);
      const TXshSimpleLevel *other = xsh()->getCell(0, 1).getSimpleLevel();
      QVERIFY(other);
      QCOMPARE(level->getDpi(), other->getDpi());
      QCOMPARE(level->getImageDpi(), other->getImageDpi());
      double dpix = -1, dpiy = -1;
      TRasterImageP(level->getFrame(fids[0], false))->getDpi(dpix, dpiy);
      QCOMPARE(dpix, 0.0);
    }
    int warned = 0;
    for (const auto &m : TMessageRepository::instance()->getMessages())
      if (!message.isEmpty() && m.second.contains(message) && m.second.contains(name)) ++warned;
    QCOMPARE(warned, message.isEmpty() ? 0 : 1);
  }
  // Movies of 10 bits a channel load at 16 bits, as ffmpeg's own deep decode.
  void deepMoviesKeepSixteenBits_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("encoder");
    QTest::newRow("10-bit H.264") << "deep.mp4"
                                  << QStringList{"-c:v", "libx264", "-pix_fmt", "yuv420p10le"};
    QTest::newRow("ProRes 4444 with alpha")
        << "deep.mov"
        << QStringList{"-vf", "format=rgba,colorchannelmixer=aa=0.6", "-c:v", "prores_ks",
                       "-profile:v", "4444", "-pix_fmt", "yuva444p10le"};
  }
  void deepMoviesKeepSixteenBits() {
    QFETCH(QString, name);
    QFETCH(QStringList, encoder);
    const int lx = 64, ly = 36;
    const QString path = file(name);
    QVERIFY(run("ffmpeg", QStringList{"-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                                      QString("testsrc2=s=%1x%2:r=6").arg(lx).arg(ly),
                                      "-frames:v", "3"} +
                              encoder + QStringList{path}));
    const std::vector<quint16> reference = ffmpegFrame16(path, lx, ly);
    QCOMPARE(int(reference.size()), lx * ly * 4);

    IoCmd::LoadResourceArguments a = args({TFilePath(path)}, 0, 0);
    QCOMPARE(IoCmd::loadResources(a, false), 1);
    TXshSimpleLevel *level = xsh()->getCell(0, 0).getSimpleLevel();
    QVERIFY(level);
    QCOMPARE(int(level->getFids().size()), 3);
    const TRasterImageP image = level->getFrame(level->getFids().front(), false);
    QVERIFY(image);
    const TRaster64P raster = image->getRaster();
    QVERIFY2(raster, "the frame came in at 8 bits");
    QCOMPARE(raster->getSize(), TDimension(lx, ly));
    bool deeper = false;  // some channel an 8-bit value cannot give
    for (int y = 0; y < ly; ++y)
      for (int x = 0; x < lx; ++x) {
        const quint16 *s = &reference[size_t(y * lx + x) * 4];
        const TPixel64 p = raster->pixels(ly - 1 - y)[x];
        const int got[4] = {p.r, p.g, p.b, p.m};
        for (int c = 0; c < 4; ++c) {
          const int want = c == 3 ? s[3] : int((qint64(s[c]) * s[3] + 32767) / 65535);
          QVERIFY2(std::abs(got[c] - want) <= 257,
                   qPrintable(QString("pixel %1,%2 channel %3: %4, expected %5")
                                  .arg(x).arg(y).arg(c).arg(got[c]).arg(want)));
          deeper = deeper || got[c] % 257 != 0;
        }
      }
    QVERIFY(deeper);
  }

  // A movie whose tables declare a million frames its bytes cannot hold is
  // refused, with the file named, and leaves no column.
  void impossibleFrameCountIsRefused_data() {
    QTest::addColumn<bool>("constantSize");
    QTest::newRow("declared by the time table") << false;
    QTest::newRow("declared by one sample size") << true;
  }
  void impossibleFrameCountIsRefused() {
    QFETCH(bool, constantSize);
    const QString name = constantSize ? "million-sized.3gp" : "million-timed.3gp";
    const QString path = file(name);
    QVERIFY(run("ffmpeg", {"-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                           "testsrc=s=176x144:r=15", "-frames:v", "30", "-c:v", "mpeg4", path}));
    QVERIFY(declareMillionFrames(path, constantSize));

    IoCmd::LoadResourceArguments a = args({TFilePath(path)}, 0, 0);
    QCOMPARE(IoCmd::loadResources(a, false), 0);
    QVERIFY(xsh()->isColumnEmpty(0));
    bool named = false;
    for (const QString &text : RkGui::ScriptedAnswers::askedTexts())
      named = named || (text.contains(name) && text.contains("1000000 frames"));
    QVERIFY2(named, qPrintable(RkGui::ScriptedAnswers::askedTexts().join(" | ")));
  }
};

QTEST_MAIN(LoadPictureFormatsTest)
#include "tst_load_pictureformats.moc"
