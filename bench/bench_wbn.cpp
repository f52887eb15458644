// Writing and reading one 1920 x 1080 colour-mapped frame as a wbn level,
// against Qt writing and reading the same picture, rendered, as a PNG.

#include "texception.h"
#include "timage.h"
#include "wbnio.h"

#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace {

const int Width = 1920, Height = 1080;

// A cleaned drawing: paper, painted shapes, anti-aliased ink outlines and a
// few loose strokes.
TKravoImageP makeDrawing() {
  TRasterCM32P raster(Width, Height);
  raster->clear();
  std::mt19937 random(42);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int shape = 0; shape < 40; ++shape) {
    const double cx = unit(random) * Width, cy = unit(random) * Height;
    const double rx = 20 + unit(random) * 180, ry = 20 + unit(random) * 180;
    const int paint = 2 + shape % 6;
    const int x0 = std::max(0, int(cx - rx - 3)), x1 = std::min(Width - 1, int(cx + rx + 3));
    const int y0 = std::max(0, int(cy - ry - 3)), y1 = std::min(Height - 1, int(cy + ry + 3));
    for (int y = y0; y <= y1; ++y) {
      TPixelCM32 *row = raster->pixels(y);
      for (int x = x0; x <= x1; ++x) {
        const double dx = (x - cx) / rx, dy = (y - cy) / ry;
        // Distance to the outline in pixels, roughly.
        const double d = (std::sqrt(dx * dx + dy * dy) - 1) * std::min(rx, ry);
        if (d < -1.5)
          row[x] = TPixelCM32(0, paint, 255);
        else if (d < 1.5)
          row[x] = TPixelCM32(1, d < 0 ? paint : row[x].getPaint(),
                              int(std::min(255.0, std::fabs(d) / 1.5 * 255)));
      }
    }
  }
  for (int stroke = 0; stroke < 60; ++stroke) {
    double x = unit(random) * Width, y = unit(random) * Height;
    const double angle = unit(random) * 6.283;
    for (int step = 0; step < 300; ++step, x += std::cos(angle), y += std::sin(angle))
      for (int k = -1; k <= 1; ++k) {
        const int px = int(x), py = int(y) + k;
        if (px < 0 || py < 0 || px >= Width || py >= Height) continue;
        TPixelCM32 &p = raster->pixels(py)[px];
        p             = TPixelCM32(1, p.getPaint(), k == 0 ? 0 : 160);
      }
  }
  TKravoImageP image(raster, raster->getBounds());
  image->setDpi(120, 120);
  return image;
}

// The frame as a user sees it: inks black, paints from a small palette,
// blended by tone.
QImage render(const TKravoImageP &image) {
  static const QRgb paints[] = {qRgb(255, 255, 255), qRgb(255, 255, 255), qRgb(240, 200, 170),
                                qRgb(120, 160, 230), qRgb(250, 230, 120), qRgb(200, 90, 90),
                                qRgb(140, 200, 140), qRgb(180, 150, 210)};
  const TRasterCM32P raster = image->getCMapped();
  QImage picture(Width, Height, QImage::Format_RGB32);
  for (int y = 0; y < Height; ++y) {
    const TPixelCM32 *in = raster->pixels(y);
    QRgb *out            = reinterpret_cast<QRgb *>(picture.scanLine(Height - 1 - y));
    for (int x = 0; x < Width; ++x) {
      const QRgb paint = paints[in[x].getPaint() % 8];
      const int t      = in[x].getTone();
      out[x] = qRgb(qRed(paint) * t / 255, qGreen(paint) * t / 255, qBlue(paint) * t / 255);
    }
  }
  return picture;
}

struct Fixture {
  QTemporaryDir dir;
  TKravoImageP drawing = makeDrawing();
  QImage picture       = render(drawing);
  TFilePath wbn        = TFilePath(dir.filePath("frame.wbn"));
  QString png          = dir.filePath("frame.png");
};

Fixture &fixture() {
  static Fixture f;
  return f;
}

void BM_WbnWrite(benchmark::State &state) {
  Fixture &f = fixture();
  TSmartPointerT<TLevelWriterWbn> writer(new TLevelWriterWbn(f.wbn));
  for (auto _ : state) writer->saveFrames({{TFrameId(1), f.drawing}}, false);
  state.counters["file_bytes"] = QFileInfo(f.wbn.getQString()).size();
}
BENCHMARK(BM_WbnWrite)->Unit(benchmark::kMillisecond);

void BM_WbnRead(benchmark::State &state) {
  Fixture &f = fixture();
  TSmartPointerT<TLevelWriterWbn>(new TLevelWriterWbn(f.wbn))
      ->saveFrames({{TFrameId(1), f.drawing}}, false);
  for (auto _ : state) {
    TSmartPointerT<TLevelReaderWbn> reader(new TLevelReaderWbn(f.wbn));
    TKravoImageP frame = reader->loadFrame(TFrameId(1));
    benchmark::DoNotOptimize(frame->getCMapped()->getRawData());
  }
}
BENCHMARK(BM_WbnRead)->Unit(benchmark::kMillisecond);

void BM_PngWrite(benchmark::State &state) {
  Fixture &f = fixture();
  for (auto _ : state)
    if (!f.picture.save(f.png, "PNG")) state.SkipWithError("PNG not written");
  state.counters["file_bytes"] = QFileInfo(f.png).size();
}
BENCHMARK(BM_PngWrite)->Unit(benchmark::kMillisecond);

void BM_PngRead(benchmark::State &state) {
  Fixture &f = fixture();
  f.picture.save(f.png, "PNG");
  for (auto _ : state) {
    QImage picture(f.png, "PNG");
    benchmark::DoNotOptimize(picture.constBits());
  }
}
BENCHMARK(BM_PngRead)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
