#include "exrimagewriter.h"

#include "replacingfile.h"

#include "texception.h"
#include "tproperty.h"
#include "traster.h"

#include <ImfIO.h>
#include <ImfRgbaFile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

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

QByteArray ExrImageWriter::encode(const TImageP &image, const TFilePath &path, double gamma) {
  if (!(gamma > 0)) gamma = 1;
  TRasterImageP ri = image;
  TRasterP raster  = ri ? ri->getRaster() : TRasterP();
  TRaster32P ras32 = raster;
  TRaster64P ras64 = raster;
  if (!ras32 && !ras64)
    throw TImageException(path, "only 32- and 64-bit raster images are written as EXR");
  const int lx = raster->getLx(), ly = raster->getLy();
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

void ExrImageWriter::save(const TImageP &image) {
  double gamma = DefaultGamma;
  if (TPropertyGroup *options = getProperties())
    if (auto *p = dynamic_cast<TDoubleProperty *>(options->getProperty(gammaOptionName())))
      gamma = p->getValue();
  ReplacingFile::writeFile(getFilePath(), encode(image, getFilePath(), gamma));
}
