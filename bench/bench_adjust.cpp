// Colour separation of one scanned 4000 x 3000 frame in three colours, on
// pools of 1 to 8 threads.

#include "colorseparation.h"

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

}  // namespace

BENCHMARK_MAIN();
