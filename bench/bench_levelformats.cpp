// One 1920 x 1080 frame written and read through our vector level format
// ("pli", a drawing of 2000 strokes) and, for comparison, the same drawing
// as a picture of that size through Qt's PNG plugin. The vector level must
// be at least as fast as Qt's PNG. BM_SaveLevel/<frames>: whole wbn and pli
// levels of 40, 80 and 1,000 such frames, at most linear in the frame count.

#include "plilevelwriter.h"
#include "tiio.h"
#include "tlevelio.h"
#include "tpalette.h"

#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <random>

namespace {

const int Width = 1920, Height = 1080, StrokeCount = 2000;

struct Fixture {
  QTemporaryDir dir;
  TPaletteP palette;
  TVectorImageP drawing;
  QImage picture;

  Fixture() : palette(new TPalette), drawing(new TVectorImage) {
    initImageIo();
    for (int i = 0; i < 8; ++i) palette->getPage(0)->addStyle(TPixel32(30 * i, 20, 200 - 20 * i));
    drawing->setPalette(palette.getPointer());

    // Pen lines of 3 to 9 control points wandering over the frame.
    std::mt19937 random(2024);
    std::uniform_real_distribution<double> x(0, Width), y(0, Height), step(-40, 40), thick(0.5, 4);
    picture = QImage(Width, Height, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int s = 0; s < StrokeCount; ++s) {
      std::vector<TThickPoint> points(3 + 2 * (random() % 4));
      TPointD p(x(random), y(random));
      for (TThickPoint &q : points) {
        q = TThickPoint(p, thick(random));
        p += TPointD(step(random), step(random));
      }
      TStroke *stroke = new TStroke(points);
      stroke->setStyle(1 + int(random() % 8));
      drawing->addStroke(stroke);

      QPainterPath path(QPointF(points[0].x, Height - points[0].y));
      for (size_t i = 1; i + 1 < points.size(); i += 2)
        path.quadTo(QPointF(points[i].x, Height - points[i].y),
                    QPointF(points[i + 1].x, Height - points[i + 1].y));
      const TPixel32 c = palette->getStyle(stroke->getStyle())->getMainColor();
      painter.setPen(QPen(QColor(c.r, c.g, c.b), 2 * stroke->getMaxThickness()));
      painter.drawPath(path);
    }
  }

  TFilePath path(const char *name) const { return TFilePath(dir.filePath(name)); }
};

Fixture &fixture() {
  static Fixture f;
  return f;
}

void BM_PliWrite(benchmark::State &state) {
  Fixture &f         = fixture();
  const TFilePath fp = f.path("frame.pli");
  for (auto _ : state) {
    TLevelWriterP writer(fp);
    writer->getFrameWriter(TFrameId(1))->save(f.drawing);
    dynamic_cast<PliLevelWriter *>(writer.getPointer())->flush();
  }
}
BENCHMARK(BM_PliWrite)->Unit(benchmark::kMillisecond);

void BM_PliRead(benchmark::State &state) {
  Fixture &f         = fixture();
  const TFilePath fp = f.path("read.pli");
  {
    TLevelWriterP writer(fp);
    writer->getFrameWriter(TFrameId(1))->save(f.drawing);
  }
  for (auto _ : state) {
    TLevelReaderP reader(fp);
    reader->loadInfo();
    TVectorImageP image = reader->getFrameReader(TFrameId(1))->load();
    if (image->getStrokeCount() != StrokeCount) state.SkipWithError("strokes lost");
  }
}
BENCHMARK(BM_PliRead)->Unit(benchmark::kMillisecond);

void BM_QtPngWrite(benchmark::State &state) {
  Fixture &f       = fixture();
  const QString fp = f.dir.filePath("frame.png");
  for (auto _ : state) {
    QImageWriter writer(fp, "png");
    if (!writer.write(f.picture)) state.SkipWithError("png not written");
  }
}
BENCHMARK(BM_QtPngWrite)->Unit(benchmark::kMillisecond);

void BM_QtPngRead(benchmark::State &state) {
  Fixture &f       = fixture();
  const QString fp = f.dir.filePath("read.png");
  f.picture.save(fp, "png");
  for (auto _ : state) {
    QImageReader reader(fp, "png");
    const QImage image = reader.read();
    if (image.width() != Width) state.SkipWithError("png not read");
  }
}
BENCHMARK(BM_QtPngRead)->Unit(benchmark::kMillisecond);

// A whole level saved at once, wbn (a colour-mapped drawing of the frame's
// size) and pli (the drawing above), every frame showing the same drawing:
// the time must grow at most linearly with the frame count.
void BM_SaveLevel(benchmark::State &state, const char *type) {
  Fixture &f = fixture();
  TImageP image;
  if (std::string(type) == "wbn") {
    static TKravoImageP kravo;
    if (!kravo) {
      TRasterCM32P raster(Width, Height);
      raster->clear();
      std::mt19937 random(7);
      for (int y = 0; y < Height; ++y) {
        TPixelCM32 *row = raster->pixels(y);
        for (int x = int(random() % 64); x < Width; x += 40 + int(random() % 200))
          for (int k = 0; k < 6 && x + k < Width; ++k) row[x + k] = TPixelCM32(1 + k % 3, 2, 0);
      }
      kravo = TKravoImageP(raster, raster->getBounds());
    }
    image = kravo;
  } else {
    image = f.drawing;
  }
  const int frames = int(state.range(0));
  std::vector<std::pair<TFrameId, TImageP>> level;
  for (int k = 1; k <= frames; ++k) level.emplace_back(TFrameId(k), image);
  const TFilePath fp = f.path(type == std::string("wbn") ? "level.wbn" : "level.pli");
  for (auto _ : state) TLevelWriterP(fp)->saveLevel(level);
  state.counters["frames_per_s"] =
      benchmark::Counter(double(frames), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK_CAPTURE(BM_SaveLevel, wbn, "wbn")
    ->Arg(40)->Arg(80)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_SaveLevel, pli, "pli")
    ->Arg(40)->Arg(80)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
