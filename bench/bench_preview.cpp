// The scene preview of the viewer: a 1920x1080 camera over 20 full-colour
// raster columns (each a 1920x1080 drawing, a half-transparent band over a
// quarter of the frame), 24 rows, the camera moving 4 inches right over them,
// rendered through the camera previewer on all cores.
//
// Cached: the 24 frames are ready and are asked again (getRaster, as a
// viewer playing them does). Uncached: the frames are cleared first, then
// queued and waited for. Both report fps, frames per second.

#include "bandscene.h"
#include "benchscene.h"

#include "previewer.h"
#include "scenepreviewer.h"
#include "tcores.h"
#include "txsheet.h"

#include <QCoreApplication>

#include <numeric>

namespace PreviewBench {

const int Rows = 24;
using BandScene::buildScene;

std::vector<int> allRows() {
  std::vector<int> rows(Rows);
  std::iota(rows.begin(), rows.end(), 0);
  return rows;
}

Previewer *readyPreviewer() {
  installScenePreviewers();
  useBenchScene(Rows, buildScene);
  Previewer *previewer = Previewer::instance(false);
  previewer->update();
  return previewer;
}

// Queues every row and serves the GUI thread's events until all are ready.
void renderAll(Previewer *previewer) {
  const std::vector<int> rows = allRows();
  previewer->addFramesToRenderQueue(rows);
  const std::vector<unsigned char> &status = *previewer->getProgressBarStatus();
  for (int r : rows)
    while (!previewer->isFrameReady(r) && status[r] != Previewer::FrameFailed)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

void BM_PreviewCached(benchmark::State &state) {
  Previewer *previewer = readyPreviewer();
  renderAll(previewer);
  int64_t frames = 0;
  for (auto _ : state) {
    for (int r = 0; r < Rows; ++r) {
      TRaster32P raster = previewer->getRaster(r, true);
      benchmark::DoNotOptimize(raster.getPointer());
    }
    frames += Rows;
  }
  state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PreviewCached)->Name("PreviewCached")->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_PreviewUncached(benchmark::State &state) {
  Previewer *previewer = readyPreviewer();
  int64_t frames = 0;
  for (auto _ : state) {
    previewer->clear();
    renderAll(previewer);
    frames += Rows;
  }
  state.counters["fps"]     = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
  state.counters["threads"] = TCores::usableCount();
}
BENCHMARK(BM_PreviewUncached)->Name("PreviewUncached")->Unit(benchmark::kMillisecond)
    ->UseRealTime()->Iterations(3);

}  // namespace PreviewBench

int main(int argc, char **argv) { return runBenchScene(argc, argv); }
