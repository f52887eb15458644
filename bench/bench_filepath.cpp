// Reading frame ids out of sequence file names and ordering them: what a
// folder scan or a level load does for every frame file it meets.

#include "tfilepath.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

const int FrameCount = 100000;

// "shot/x.0001.png", "shot/x.0001a.png", ... in shuffled order; one file in
// four carries a letter so the letter comparison is exercised too.
std::vector<std::string> frameFileNames() {
  static const char *const suffixes[] = {"", "", "a", ""};
  std::vector<std::string> names;
  names.reserve(FrameCount);
  char buffer[64];
  for (int i = 0; i < FrameCount; ++i) {
    std::snprintf(buffer, sizeof(buffer), "shot/x.%04d%s.png", i / 2 + 1, suffixes[i % 4]);
    names.emplace_back(buffer);
  }
  std::shuffle(names.begin(), names.end(), std::mt19937(1234));
  return names;
}

std::vector<TFilePath> framePaths() {
  std::vector<TFilePath> paths;
  paths.reserve(FrameCount);
  for (const std::string &name : frameFileNames()) paths.emplace_back(name);
  return paths;
}

std::vector<TFrameId> frameIds(const std::vector<TFilePath> &paths) {
  std::vector<TFrameId> fids;
  fids.reserve(paths.size());
  for (const TFilePath &fp : paths) fids.push_back(fp.getFrame());
  return fids;
}

void BM_BuildPaths(benchmark::State &state) {
  const std::vector<std::string> names = frameFileNames();
  for (auto _ : state) {
    std::vector<TFilePath> paths;
    paths.reserve(names.size());
    for (const std::string &name : names) paths.emplace_back(name);
    benchmark::DoNotOptimize(paths.data());
  }
  state.SetItemsProcessed(state.iterations() * FrameCount);
}
BENCHMARK(BM_BuildPaths)->Unit(benchmark::kMillisecond);

void BM_ReadFrameIds(benchmark::State &state) {
  const std::vector<TFilePath> paths = framePaths();
  for (auto _ : state) {
    std::vector<TFrameId> fids = frameIds(paths);
    benchmark::DoNotOptimize(fids.data());
  }
  state.SetItemsProcessed(state.iterations() * FrameCount);
}
BENCHMARK(BM_ReadFrameIds)->Unit(benchmark::kMillisecond);

void BM_SortFrameIds(benchmark::State &state) {
  const std::vector<TFrameId> shuffled = frameIds(framePaths());
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<TFrameId> fids = shuffled;
    state.ResumeTiming();
    std::sort(fids.begin(), fids.end());
    benchmark::DoNotOptimize(fids.data());
  }
  state.SetItemsProcessed(state.iterations() * FrameCount);
}
BENCHMARK(BM_SortFrameIds)->Unit(benchmark::kMillisecond);

// The whole job: names to paths, paths to frame ids, frame ids in order.
void BM_ParseAndSort(benchmark::State &state) {
  const std::vector<std::string> names = frameFileNames();
  for (auto _ : state) {
    std::vector<TFrameId> fids;
    fids.reserve(names.size());
    for (const std::string &name : names) fids.push_back(TFilePath(name).getFrame());
    std::sort(fids.begin(), fids.end());
    benchmark::DoNotOptimize(fids.data());
  }
  state.SetItemsProcessed(state.iterations() * FrameCount);
}
BENCHMARK(BM_ParseAndSort)->Unit(benchmark::kMillisecond);

void BM_LevelNames(benchmark::State &state) {
  const std::vector<TFilePath> paths = framePaths();
  for (auto _ : state) {
    for (const TFilePath &fp : paths) benchmark::DoNotOptimize(fp.withFrame());
  }
  state.SetItemsProcessed(state.iterations() * FrameCount);
}
BENCHMARK(BM_LevelNames)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
