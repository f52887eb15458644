// Colour separation of one scanned 4000 x 3000 frame in three colours, on
// pools of 1 to 8 threads (under 2 s on 8). Brightness and contrast of a
// 3840 x 2160 frame in place, and the Adjust Levels preview of one (the
// frame adjusted into a raster of its own), each under 40 ms so that drags
// stay live.

#include "brightnessandcontrastpopup.h"
#include "colorseparation.h"

#include "trgbmadjust.h"

#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <random>

namespace {

const int Width = 4000, Height = 3000;

// Paper with black, red and blue lines and their anti-aliased edges.
TRaster32P makeScan() {
  TRaster32P raster(Width, Height);
  raster->fill(TPixel32(250, 248, 240));
  std::mt19937 random(7);
  std::uniform_int_distribution<int> x(0, Width - 1), y(0, Height - 1), pen(0, 2);
  const TPixel32 pens[3] = {TPixel32(20, 20, 25), TPixel32(210, 30, 40), TPixel32(30, 40, 200)};
  for (int line = 0; line < 3000; ++line) {
    const int row = y(random), x0 = x(random), length = 400;
    const TPixel32 c = pens[pen(random)];
    for (int k = -2; k <= 2; ++k) {
      if (row + k < 0 || row + k >= Height) continue;
      TPixel32 *pixels = raster->pixels(row + k);
      const int weight = k == 0 ? 255 : (k == 1 || k == -1 ? 160 : 60);
      for (int i = x0; i < std::min(Width, x0 + length); ++i) {
        TPixel32 &p = pixels[i];
        p = TPixel32((c.r * weight + p.r * (255 - weight)) / 255,
                     (c.g * weight + p.g * (255 - weight)) / 255,
                     (c.b * weight + p.b * (255 - weight)) / 255);
      }
    }
  }
  return raster;
}

void BM_SeparateThreeColors(benchmark::State &state) {
  static const TRaster32P scan = makeScan();
  TRaster32P main(Width, Height), sub1(Width, Height), sub2(Width, Height);
  SeparationParameters params;
  params.paperColor     = TPixel32(250, 248, 240);
  params.matteThreshold = 0.1;
  params.matteRadius    = 2;
  QThreadPool pool;
  // The separation runs half the pool's threads as tasks.
  pool.setMaxThreadCount(state.range(0) > 1 ? int(state.range(0)) * 2 : 1);
  for (auto _ : state)
    ColorSeparation::separate(params, scan, TDimension(Width, Height), main, sub1, sub2,
                              TRaster32P(), false, &pool);
  state.counters["megapixels_per_s"] = benchmark::Counter(
      double(Width) * Height / 1e6 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SeparateThreeColors)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A UHD frame: mostly opaque, a band of half-covered pixels.
TRaster32P makeFrame() {
  TRaster32P raster(3840, 2160);
  std::mt19937 random(11);
  std::uniform_int_distribution<int> value(0, 255);
  for (int y = 0; y < 2160; ++y)
    for (int x = 0; x < 3840; ++x) {
      const int m        = y < 200 ? 128 : 255;
      raster->pixels(y)[x] = TPixel32(value(random) * m / 255, value(random) * m / 255,
                                      value(random) * m / 255, m);
    }
  return raster;
}

void BM_BrightnessContrast(benchmark::State &state) {
  static const TRaster32P frame = makeFrame();
  const TRasterP work           = frame->clone();
  for (auto _ : state) BrightnessContrast::onChange(work, work, 40, 20);
}
BENCHMARK(BM_BrightnessContrast)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AdjustLevelsPreview(benchmark::State &state) {
  static const TRaster32P frame = makeFrame();
  TRaster32P preview(3840, 2160);
  const int in0[5] = {10, 0, 5, 0, 0}, in1[5] = {240, 255, 250, 255, 255};
  const int out0[5] = {0, 20, 0, 0, 0}, out1[5] = {255, 235, 255, 255, 255};
  for (auto _ : state) TRop::rgbmAdjust(preview, frame, in0, in1, out0, out1);
}
BENCHMARK(BM_AdjustLevelsPreview)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
