// Cleaning a level of scans with the cleanup engine: 200 A4 scans at 150
// dpi (1240 x 1754, grey, pegs at the bottom), autocentred, despeckling 2,
// each frame preprocessed and finalized on a pool of threads while the
// results are taken in frame order. The argument is the number of threads,
// one and all cores; items_per_second is frames per second.
//
// BM_VectorizeFrame traces one 1920 x 1080 colour-mapped drawing (a few
// hundred lines and filled blobs) with the centerline (/0) and the outline
// (/1) settings of a new scene; the time is per frame.

#include "cleanupparameters.h"
#include "cleanupframequeue.h"
#include "vectorizercore.h"
#include "vectorizerparameters.h"

#include "timage.h"
#include "traster.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <thread>
#include <vector>

namespace {

const int Width = 1240, Height = 1754, Dpi = 150, Frames = 200;
const double HoleY = 0.35, HoleDx = 4.0, HoleR = 0.12;

// A drawing of a few hundred strokes on grainy paper, moved by (dx, dy).
TRasterImageP makeScan(int dx, int dy, unsigned seed) {
  TRasterGR8P ras(Width, Height);
  auto noise = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return int((seed >> 16) % 17) - 8;
  };
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) ras->pixels(y)[x].value = (unsigned char)(232 + noise());
  for (int s = 0; s < 300; ++s) {
    double x = 100 + (noise() + 8) * 60 + dx, y = 200 + (noise() + 8) * 80 + dy;
    const double a = (noise() + 8) * 0.37;
    for (int k = 0; k < 200; ++k, x += std::cos(a), y += std::sin(a))
      for (int w = -1; w <= 1; ++w) {
        const int px = int(x) + w, py = int(y);
        if (px >= 0 && py >= 0 && px < Width && py < Height) ras->pixels(py)[px].value = 30;
      }
  }
  const double cx = Width * 0.5;
  for (double hx : {cx - HoleDx * Dpi, cx, cx + HoleDx * Dpi})
    for (int y = 0; y < 120; ++y)
      for (int x = int(hx) - 30; x <= int(hx) + 30; ++x)
        if (std::hypot(x - dx + 0.5 - hx, y - dy + 0.5 - HoleY * Dpi) <= HoleR * Dpi && x >= 0 &&
            x < Width && y >= 0)
          ras->pixels(y)[x].value = 15;
  TRasterImageP image(new TRasterImage(TRasterP(ras)));
  image->setDpi(Dpi, Dpi);
  return image;
}

void BM_CleanupLevel(benchmark::State &state) {
  CleanupParameters params;
  params.m_camera.setSize(TDimensionD(7.5, 11));
  params.m_camera.setRes(TDimension(1125, 1650));
  params.m_autocenterType                 = CleanupParameters::AUTOCENTER_FDG;
  params.m_pegSide                        = CleanupParameters::PEGS_BOTTOM;
  params.m_fdgInfo.ctr_y                  = -(Height * 0.5 / Dpi) + HoleY;
  params.m_fdgInfo.dist_ctr_to_ctr_hole   = HoleDx;
  params.m_fdgInfo.dist_ctr_hole_to_edge  = HoleY;
  params.m_despeckling                    = 2;
  std::vector<TRasterImageP> scans;
  for (int i = 0; i < 4; ++i) scans.push_back(makeScan(i * 5, -i * 3, 7u + unsigned(i)));

  const int threads = int(state.range(0));
  for (auto _ : state) {
    // As the Cleanup dialog does: a window of frames ahead on the pool, the
    // results taken in frame order.
    CleanupFrameQueue queue(threads);
    queue.start(params, TPointD(Dpi, Dpi));
    std::vector<TImageP> cleaned(Frames);
    int next = 0;
    for (int f = 0; f < Frames; ++f) {
      for (; next < Frames && queue.size() < threads + 1; ++next)
        queue.enqueue(TFrameId(next + 1), scans[size_t(next) % 4]);
      cleaned[size_t(f)] = queue.front().result().m_image;
      queue.pop();
    }
    benchmark::DoNotOptimize(cleaned.back());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * Frames);
  state.counters["threads"] = threads;
}
BENCHMARK(BM_CleanupLevel)
    ->Arg(1)
    ->Arg(int(std::max(1u, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

TKravoImageP makeDrawing() {
  const int lx = 1920, ly = 1080;
  TRasterCM32P ras(lx, ly);
  ras->clear();
  unsigned seed = 11u;
  auto next     = [&seed](int n) {
    seed = seed * 1103515245u + 12345u;
    return int((seed >> 16) % unsigned(n));
  };
  for (int s = 0; s < 300; ++s) {
    double x = next(lx), y = next(ly);
    const double a = next(628) * 0.01;
    for (int k = 0; k < 150; ++k, x += std::cos(a), y += std::sin(a))
      for (int w = -1; w <= 1; ++w) {
        const int px = int(x) + w, py = int(y);
        if (px >= 0 && py >= 0 && px < lx && py < ly) ras->pixels(py)[px] = TPixelCM32(1, 0, 0);
      }
  }
  for (int b = 0; b < 40; ++b) {
    const int cx = next(lx), cy = next(ly), r = 10 + next(40);
    for (int y = std::max(0, cy - r); y < std::min(ly, cy + r); ++y)
      for (int x = std::max(0, cx - r); x < std::min(lx, cx + r); ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) ras->pixels(y)[x] = TPixelCM32(2, 0, 0);
    }
  return TKravoImageP(ras, TRect(0, 0, lx - 1, ly - 1));
}

void BM_VectorizeFrame(benchmark::State &state) {
  const TKravoImageP drawing = makeDrawing();
  VectorizerParameters params;
  const bool outline                     = state.range(0) != 0;
  const CenterlineConfiguration centerline = params.getCenterlineConfiguration(0);
  const NewOutlineConfiguration outlines   = params.getOutlineConfiguration(0);
  int strokes = 0;
  for (auto _ : state) {
    VectorizerCore core;
    TVectorImageP vi =
        outline ? core.vectorize(drawing, outlines, nullptr) : core.vectorize(drawing, centerline, nullptr);
    strokes = vi->getStrokeCount();
    benchmark::DoNotOptimize(vi);
  }
  state.counters["strokes"] = strokes;
}
BENCHMARK(BM_VectorizeFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
