// The EXR codec: pictures read and written with OpenEXR. It installs itself
// into the image I/O (exrcodec.h) as its library loads.
#include "exrcodec.h"
#include "imagefileerror.h"

#include "texception.h"
#include "timage.h"
#include "traster.h"

#include <ImfHeader.h>
#include <ImfIO.h>
#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfInputPart.h>
#include <ImfMultiPartInputFile.h>
#include <ImfPartType.h>
#include <ImfRgbaFile.h>
#include <ImfStringAttribute.h>

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <set>
#include <stdexcept>
#include <vector>

namespace {

// The library reads through a stream; this one reads the bytes already in
// memory, so that the file's size is known before anything is allocated.
class ExrInputStream final : public Imf::IStream {
  const QByteArray &m_bytes;
  uint64_t m_position = 0;

public:
  explicit ExrInputStream(const QByteArray &bytes) : Imf::IStream("memory"), m_bytes(bytes) {}

  bool read(char c[], int n) override {
    if (n < 0 || m_position + uint64_t(n) > uint64_t(m_bytes.size()))
      throw std::runtime_error("the file ends too early");
    std::memcpy(c, m_bytes.constData() + m_position, size_t(n));
    m_position += uint64_t(n);
    return m_position < uint64_t(m_bytes.size());
  }
  uint64_t tellg() override { return m_position; }
  void seekg(uint64_t pos) override { m_position = pos; }
};

// As the other picture formats: a few kilobytes never stand for gigabytes of
// pixels. EXR's best compression of a flat picture (ZIP, RLE) packs far less
// than a thousand pixels into a byte; small pictures always pass.
void checkExrSize(const TFilePath &path, qint64 lx, qint64 ly, qint64 fileSize) {
  if (lx <= 0 || ly <= 0) fail(path, "the picture has no pixels");
  if (lx > MaxPictureSide || ly > MaxPictureSide)
    fail(path, "the picture is too large (" + std::to_string(lx) + " x " + std::to_string(ly) +
                   " pixels)");
  const qint64 pixels = lx * ly;
  if (pixels > (qint64(1) << 20) && pixels > fileSize * (qint64(1) << 14))
    fail(path, "the picture claims more pixels than the file can hold");
}

USHORT exrChannel(float v) {
  if (!(v > 0)) return 0;  // also NaN
  if (v >= 1) return 65535;
  return USHORT(std::lround(v * 65535.0f));
}

// Linear, premultiplied light to the raster's stored colours.
TPixel64 exrPixel(float r, float g, float b, float alpha, double gamma) {
  const float a = std::min(std::max(alpha, 0.0f), 1.0f);
  if (!(a > 0)) return TPixel64(0, 0, 0, 0);
  const double inverse = 1.0 / gamma;
  auto channel         = [&](float premultiplied) {
    const float straight = std::min(std::max(premultiplied / a, 0.0f), 1.0f);
    return exrChannel(float(std::pow(double(straight), inverse)) * a);
  };
  return TPixel64(channel(r), channel(g), channel(b), exrChannel(a));
}

struct ExrPixel {
  float r = 0, g = 0, b = 0, a = 1;
};

// Where the colours are: a part and the prefix of its R, G, B channels
// ("" or a layer name with its dot, as painting programs write them).
struct ColourLayer {
  int part = -1;
  std::string prefix;
  float opacity = 1;
};

// What is read of a file: one layer, or the layers of one part composited
// bottom first; and how many colour layers the file holds.
struct ExrReading {
  std::vector<ColourLayer> layers;
  int layerCount = 0;
  bool stacked   = false;  // as the document shows them (even one of them)
  std::string readName;    // the one layer read, as the user knows it
};

bool isPicturePart(const Imf::Header &header) {
  return !header.hasType() || header.type() == Imf::SCANLINEIMAGE ||
         header.type() == Imf::TILEDIMAGE;
}

bool hasColours(const Imf::ChannelList &channels, const std::string &prefix) {
  for (const char *name : {"R", "G", "B"}) {
    const Imf::Channel *c = channels.findChannel(prefix + name);
    if (!c || c->xSampling != 1 || c->ySampling != 1) return false;
  }
  return true;
}

std::vector<std::string> colourLayersOf(const Imf::Header &header) {
  std::set<std::string> layers;
  header.channels().layers(layers);
  std::vector<std::string> found;
  for (const std::string &layer : layers)
    if (hasColours(header.channels(), layer + ".")) found.push_back(layer);
  return found;
}

// Renderers keep the finished picture as a pass of this name, alone or as
// the last part of a view layer's ("ViewLayer.Combined").
bool isBeautyPass(const std::string &layer) {
  const QString last = QString::fromStdString(layer).section('.', -1);
  for (const char *name : {"Combined", "beauty", "rgba"})
    if (last.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return true;
  return false;
}

// A layered paint program's export keeps the document's layers as prefixed
// channels of one part, and their stack in a string attribute of that part:
// an XML list of elements, bottom layer first, each naming the prefix of its
// channels (in "exr_name", else "name") and saying its opacity (0..255) and
// visibility. The attribute's name is the program's own, so any string
// attribute whose XML names the part's layers is taken.
std::vector<ColourLayer> stackedLayers(const Imf::Header &header, int part,
                                       const std::vector<std::string> &layers) {
  for (auto it = header.begin(); it != header.end(); ++it) {
    const auto *text = dynamic_cast<const Imf::StringAttribute *>(&it.attribute());
    if (!text || text->value().find('<') == std::string::npos) continue;
    QXmlStreamReader xml(QByteArray::fromStdString(text->value()));
    std::vector<ColourLayer> stack;
    std::set<std::string> named;
    while (!xml.atEnd()) {
      if (xml.readNext() != QXmlStreamReader::StartElement) continue;
      const QXmlStreamAttributes a = xml.attributes();
      const QString exrName        = a.value("exr_name").toString();
      const std::string name = (exrName.isEmpty() ? a.value("name").toString() : exrName)
                                   .toStdString();
      if (name.empty() || named.count(name) ||
          std::find(layers.begin(), layers.end(), name) == layers.end())
        continue;
      named.insert(name);
      if (a.value("visible") == QLatin1String("0")) continue;
      ColourLayer layer{part, name + ".", 1.0f};
      bool ok            = false;
      const int opacity  = a.value("opacity").toInt(&ok);
      if (ok && opacity >= 0 && opacity <= 255) layer.opacity = opacity / 255.0f;
      stack.push_back(layer);
    }
    if (!xml.hasError() && !named.empty()) return stack;
  }
  return {};
}

// Unprefixed R, G, B in any part first, else the finished picture of a
// render, else a paint document's layers as it shows them, else the first
// layer that has them.
ExrReading findColourLayers(const Imf::MultiPartInputFile &file) {
  ExrReading reading;
  ColourLayer plain, beauty, first;
  std::string beautyName, firstName;
  for (int p = 0; p < file.parts(); ++p) {
    const Imf::Header &header = file.header(p);
    if (!isPicturePart(header)) continue;
    if (hasColours(header.channels(), "")) {
      ++reading.layerCount;
      if (plain.part < 0) plain = {p, "", 1.0f};
    }
    const std::vector<std::string> layers = colourLayersOf(header);
    reading.layerCount += int(layers.size());
    for (const std::string &layer : layers) {
      if (first.part < 0) first = {p, layer + ".", 1.0f}, firstName = layer;
      if (beauty.part < 0 && isBeautyPass(layer))
        beauty = {p, layer + ".", 1.0f}, beautyName = layer;
    }
  }
  if (plain.part >= 0) {
    reading.layers   = {plain};
    reading.readName = file.header(plain.part).hasName() ? file.header(plain.part).name() : "";
    return reading;
  }
  if (beauty.part >= 0) {
    reading.layers   = {beauty};
    reading.readName = beautyName;
    return reading;
  }
  for (int p = 0; p < file.parts(); ++p) {
    if (!isPicturePart(file.header(p))) continue;
    const std::vector<std::string> layers = colourLayersOf(file.header(p));
    if (layers.size() < 2) continue;
    std::vector<ColourLayer> stack = stackedLayers(file.header(p), p, layers);
    if (!stack.empty()) {
      reading.layers  = stack;
      reading.stacked = true;
      return reading;
    }
  }
  if (first.part >= 0) {
    reading.layers   = {first};
    reading.readName = firstName;
  }
  return reading;
}

// Said before any buffer is made for the windows.
void checkWindows(const TFilePath &path, qint64 fileSize, const Imath::Box2i &display,
                  const Imath::Box2i &data) {
  checkExrSize(path, qint64(display.max.x) - display.min.x + 1,
               qint64(display.max.y) - display.min.y + 1, fileSize);
  checkExrSize(path, qint64(data.max.x) - data.min.x + 1, qint64(data.max.y) - data.min.y + 1,
               fileSize);
  // Windows far from the origin gain nothing and would take the frame
  // buffer's address out of reach.
  const int FarOut = 1 << 24;
  for (int v : {display.min.x, display.min.y, data.min.x, data.min.y})
    if (v < -FarOut || v > FarOut) fail(path, "the picture lies too far from the origin");
}

// The picture of the windows given; readRow(y) reads the file's row y and
// gives the data window's pixels of it.
template <class ReadRow>
TImageP decodeRows(const TFilePath &path, qint64 fileSize, const Imath::Box2i &display,
                   const Imath::Box2i &data, double gamma, ReadRow readRow) {
  checkWindows(path, fileSize, display, data);
  const qint64 lx = qint64(display.max.x) - display.min.x + 1;
  const qint64 ly = qint64(display.max.y) - display.min.y + 1;
  TRaster64P raster(static_cast<int>(lx), static_cast<int>(ly));
  raster->fill(TPixel64(0, 0, 0, 0));
  // The part of the data window inside the picture, read a row at a time.
  const int x0 = std::max(data.min.x, display.min.x), x1 = std::min(data.max.x, display.max.x);
  const int y0 = std::max(data.min.y, display.min.y), y1 = std::min(data.max.y, display.max.y);
  for (int y = data.min.y; y <= data.max.y; ++y) {
    const ExrPixel *row = readRow(y);
    if (y < y0 || y > y1 || x0 > x1) continue;
    // Pictures are stored top row first, rasters bottom row first.
    TPixel64 *out = raster->pixels(int(display.max.y - y));
    for (int x = x0; x <= x1; ++x) {
      const ExrPixel &in     = row[x - data.min.x];
      out[x - display.min.x] = exrPixel(in.r, in.g, in.b, in.a, gamma);
    }
  }
  return TRasterImageP(new TRasterImage(raster));
}

// Luminance-chroma pictures, which only the library's RGBA interface turns
// into colours.
TImageP decodeLuminance(const QByteArray &bytes, double gamma, const TFilePath &path) {
  ExrInputStream stream(bytes);
  Imf::RgbaInputFile file(stream);
  if (!(file.channels() & Imf::WRITE_Y)) fail(path, "the file holds no colour channels");
  const Imath::Box2i data = file.dataWindow();
  checkWindows(path, bytes.size(), file.displayWindow(), data);
  std::vector<Imf::Rgba> rgba(static_cast<size_t>(qint64(data.max.x) - data.min.x + 1));
  std::vector<ExrPixel> row(rgba.size());
  // The frame buffer is addressed by the file's coordinates; a row stride of
  // 0 reads every row into the one row.
  file.setFrameBuffer(rgba.data() - data.min.x, 1, 0);
  return decodeRows(path, bytes.size(), file.displayWindow(), data, gamma, [&](int y) {
    file.readPixels(y, y);
    for (size_t i = 0; i < row.size(); ++i)
      row[i] = {float(rgba[i].r), float(rgba[i].g), float(rgba[i].b), float(rgba[i].a)};
    return row.data();
  });
}

}  // namespace

// The library sizes its tables from the header before we see it.
static void limitSizes() {
  static std::once_flag limited;
  std::call_once(limited, [] {
    Imf::Header::setMaxImageSize(MaxPictureSide, MaxPictureSide);
    Imf::Header::setMaxTileSize(MaxPictureSide, MaxPictureSide);
  });
}

static TImageP decodeExr(const QByteArray &bytes, double gamma, const TFilePath &path) {
  if (!(gamma > 0)) gamma = 1;
  limitSizes();
  try {
    ExrInputStream stream(bytes);
    Imf::MultiPartInputFile file(stream);
    const ExrReading reading = findColourLayers(file);
    if (reading.layers.empty()) return decodeLuminance(bytes, gamma, path);
    Imf::InputPart part(file, reading.layers.front().part);
    const Imath::Box2i data = part.header().dataWindow();
    checkWindows(path, bytes.size(), part.header().displayWindow(), data);
    const size_t width = static_cast<size_t>(qint64(data.max.x) - data.min.x + 1);
    // A row per layer, and the composite of them.
    std::vector<std::vector<ExrPixel>> rows(reading.layers.size(), std::vector<ExrPixel>(width));
    std::vector<ExrPixel> composite(width);
    // Addressed by the file's coordinates; a row stride of 0 reads every row
    // into the one row. A missing alpha reads as opaque.
    Imf::FrameBuffer frame;
    for (size_t l = 0; l < reading.layers.size(); ++l) {
      char *base = reinterpret_cast<char *>(rows[l].data() - data.min.x);
      const struct {
        const char *name;
        size_t offset;
        double fill;
      } slices[] = {{"R", offsetof(ExrPixel, r), 0.0},
                    {"G", offsetof(ExrPixel, g), 0.0},
                    {"B", offsetof(ExrPixel, b), 0.0},
                    {"A", offsetof(ExrPixel, a), 1.0}};
      for (const auto &sl : slices)
        frame.insert(reading.layers[l].prefix + sl.name,
                     Imf::Slice(Imf::FLOAT, base + sl.offset, sizeof(ExrPixel), 0, 1, 1, sl.fill));
    }
    part.setFrameBuffer(frame);
    return decodeRows(path, bytes.size(), part.header().displayWindow(), data, gamma,
                      [&](int y) {
                        part.readPixels(y, y);
                        if (rows.size() == 1) return static_cast<const ExrPixel *>(rows[0].data());
                        // Premultiplied light, each layer over those below it.
                        std::fill(composite.begin(), composite.end(), ExrPixel{0, 0, 0, 0});
                        for (size_t l = 0; l < rows.size(); ++l) {
                          const float opacity = reading.layers[l].opacity;
                          for (size_t x = 0; x < width; ++x) {
                            const ExrPixel &s = rows[l][x];
                            ExrPixel &d       = composite[x];
                            const float a     = std::min(std::max(s.a, 0.0f), 1.0f) * opacity;
                            const float keep  = 1 - a;
                            d.r = s.r * opacity + d.r * keep;
                            d.g = s.g * opacity + d.g * keep;
                            d.b = s.b * opacity + d.b * keep;
                            d.a = a + d.a * keep;
                          }
                        }
                        return static_cast<const ExrPixel *>(composite.data());
                      });
  } catch (const TException &) {
    throw;
  } catch (const std::exception &e) {
    fail(path, std::string("cannot read the picture: ") + e.what());
  }
}

static std::string describeExr(const QByteArray &bytes) {
  limitSizes();
  try {
    ExrInputStream stream(bytes);
    Imf::MultiPartInputFile file(stream);
    const ExrReading reading = findColourLayers(file);
    if (reading.layerCount < 2 || reading.layers.empty()) return std::string();
    const std::string count = "the file holds " + std::to_string(reading.layerCount) + " layers; ";
    if (reading.stacked) return count + "they are read composited, as in the document";
    if (reading.readName.empty()) return count + "only its unnamed layer is read";
    return count + "only the layer \"" + reading.readName + "\" is read";
  } catch (const std::exception &) {
    return std::string();  // the picture itself says why when it is read
  }
}

namespace {

// The library writes through a stream: this one keeps the bytes so that the
// file is placed by the safe-save path.
class MemoryStream final : public Imf::OStream {
  QByteArray m_bytes;
  uint64_t m_position = 0;

public:
  MemoryStream() : Imf::OStream("memory") {}

  void write(const char c[], int n) override {
    const uint64_t end = m_position + uint64_t(n);
    if (end > uint64_t(m_bytes.size())) m_bytes.resize(int(end));
    std::memcpy(m_bytes.data() + m_position, c, size_t(n));
    m_position = end;
  }
  uint64_t tellp() override { return m_position; }
  void seekp(uint64_t pos) override { m_position = pos; }
  const QByteArray &bytes() const { return m_bytes; }
};

template <class Pixel>
void fillRow(std::vector<Imf::Rgba> &pixels, int y, const Pixel *row, int lx, float max,
             double gamma) {
  Imf::Rgba *out = pixels.data() + size_t(y) * size_t(lx);
  for (int x = 0; x < lx; ++x) {
    const float a = row[x].m / max;
    if (a <= 0) {
      out[x] = Imf::Rgba(0, 0, 0, 0);
      continue;
    }
    // Linear light of the colour itself, premultiplied again.
    auto linear = [&](float stored) {
      const float straight = std::min(stored / max / a, 1.0f);
      return float(std::pow(double(straight), gamma)) * a;
    };
    out[x] = Imf::Rgba(linear(row[x].r), linear(row[x].g), linear(row[x].b), a);
  }
}

}  // namespace

static QByteArray encodeExr(const TImageP &image, const TFilePath &path, double gamma) {
  if (!(gamma > 0)) gamma = 1;
  TRasterImageP ri = image;
  TRasterP raster  = ri ? ri->getRaster() : TRasterP();
  TRaster32P ras32 = raster;
  TRaster64P ras64 = raster;
  if (!ras32 && !ras64)
    throw TImageException(path, "only 32- and 64-bit raster images are written as EXR");
  const int lx = raster->getLx(), ly = raster->getLy();
  // The reader refuses what is larger; it is not written to be lost.
  if (lx <= 0 || ly <= 0) throw TImageException(path, "the picture has no pixels");
  if (lx > MaxPictureSide || ly > MaxPictureSide)
    throw TImageException(path, "the picture is too large to be saved (" + std::to_string(lx) +
                                    " x " + std::to_string(ly) + " pixels, at most " +
                                    std::to_string(MaxPictureSide) + " a side)");
  std::vector<Imf::Rgba> pixels(size_t(lx) * size_t(ly));
  // Rasters keep their bottom row first; pictures are stored top row first.
  for (int y = 0; y < ly; ++y) {
    if (ras32)
      fillRow(pixels, ly - 1 - y, ras32->pixels(y), lx, 255.0f, gamma);
    else
      fillRow(pixels, ly - 1 - y, ras64->pixels(y), lx, 65535.0f, gamma);
  }
  MemoryStream stream;
  try {
    Imf::RgbaOutputFile file(stream, Imf::Header(lx, ly, 1, Imath::V2f(0, 0), 1,
                                                 Imf::INCREASING_Y, Imf::ZIP_COMPRESSION),
                             Imf::WRITE_RGBA);
    file.setFrameBuffer(pixels.data(), 1, size_t(lx));
    file.writePixels(ly);
  } catch (const std::exception &e) {
    throw TImageException(path, std::string(e.what()));
  }
  return stream.bytes();
}


namespace {

struct ExrCodecInstaller {
  ExrCodecInstaller() { ExrCodec::install(decodeExr, encodeExr, describeExr); }
} exrCodecInstaller;

}  // namespace
