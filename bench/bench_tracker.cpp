// The region tracker: one frame step of 30 regions of 64 x 64 on a
// 1024 x 768 frame (target under 1 s), and of one region (under 40 ms).

#include "objecttracker.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace TrackerBench {

// Coloured squares on a grey ground, shifted by (dx, dy).
TRaster32P blobs(int dx, int dy) {
  TRaster32P raster(1024, 768);
  raster->fill(TPixel32(120, 120, 120));
  for (int i = 0; i < 30; ++i) {
    const int x0 = 60 + (i % 6) * 160 + dx, y0 = 60 + (i / 6) * 140 + dy;
    const TPixel32 colour((i * 53) % 256, (i * 97) % 256, (i * 31) % 256);
    for (int y = y0; y < y0 + 40; ++y)
      for (int x = x0; x < x0 + 40; ++x) raster->pixels(767 - y)[x] = colour;
  }
  return raster;
}

void step(benchmark::State &state, int regions) {
  const TRaster32P first = blobs(0, 0), next = blobs(3, 2);
  double total = 0;
  int runs     = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::unique_ptr<CObjectTracker>> trackers;
    for (int i = 0; i < regions; ++i) {
      trackers.emplace_back(new CObjectTracker(1024, 768, true, false, false));
      trackers.back()->ObjectTrackerInitObjectParameters(
          0, short(80 + (i % 6) * 160), short(80 + (i / 6) * 140), 64, 64, 8, 0, 0.2f, 0.12f);
      trackers.back()->ObjeckTrackerHandlerByUser(first);
    }
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    for (auto &tracker : trackers) {
      tracker->ObjeckTrackerHandlerByUser(next);
      benchmark::DoNotOptimize(tracker->Matching(next, first));
    }
    total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    ++runs;
  }
  state.counters["step_ms"] = total / std::max(runs, 1);
}

void BM_StepThirtyRegions(benchmark::State &state) { step(state, 30); }
void BM_StepOneRegion(benchmark::State &state) { step(state, 1); }

}  // namespace TrackerBench

BENCHMARK(TrackerBench::BM_StepThirtyRegions)->Unit(benchmark::kMillisecond);
BENCHMARK(TrackerBench::BM_StepOneRegion)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
