// Lip sync on a long sheet: 10,000 entries applied over 50,000 rows of one
// column as one step, then undone. apply_ms and undo_ms are their means; the
// time reported is the slower of the two.
// Canvas resize of a long level: 100 frames of 2048 x 2048 with matte grown to
// 2100 x 2100, then undone; the time is resize and undo together, peak_rss_mb
// the process's peak memory.

#include "benchscene.h"

#include "lipsyncundo.h"
#include "resizecanvas.h"

#include "levelproperties.h"
#include "tlevelset.h"
#include "txshcellcolumn.h"
#include "txsheet.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace LipSyncBench {

const int Rows    = 50000;
const int Entries = 10000;

KravoScene *buildLipSyncScene(int rows) {
  KravoScene *scene = new KravoScene();
  TXsheet *xsh      = scene->getTopXsheet();
  TXshLevel *old    = scene->createNewLevel(PLI_XSHLEVEL, L"Old");
  TXshCellColumn *column = xsh->touchColumn(0, TXshColumn::eLevelType)->getCellColumn();
  for (int r = 0; r < rows; ++r) column->setCell(r, TXshCell(old, TFrameId(r % 12 + 1)));
  scene->createNewLevel(PLI_XSHLEVEL, L"Mouth");
  return scene;
}

void BM_LipSyncApply(benchmark::State &state) {
  useBenchScene(Rows, buildLipSyncScene);
  KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
  LipSyncTarget target;
  target.column = 0;
  target.level  = scene->getLevelSet()->getLevel(L"Mouth")->getSimpleLevel();
  for (int k = 1; k <= 10; ++k) target.shapeFrameIds.push_back(TFrameId(k));
  const char *phonemes[] = {"rest", "ai", "e", "o", "u", "fv", "l", "mbp", "wq", "etc"};
  QStringList data;
  for (int j = 0; j < Entries; ++j)
    data << QString::number(j * (Rows / Entries) + 1) << phonemes[j % 10];

  double applySum = 0, undoSum = 0;
  int runs        = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    LipSyncApply::apply(target, data);
    const double applyMs = benchMsSince(start);
    start                = std::chrono::steady_clock::now();
    TUndoManager::manager()->undo();
    const double undoMs = benchMsSince(start);
    TUndoManager::manager()->reset();
    state.SetIterationTime(std::max(applyMs, undoMs) / 1000.0);
    applySum += applyMs;
    undoSum += undoMs;
    ++runs;
  }
  state.counters["apply_ms"] = runs ? applySum / runs : 0;
  state.counters["undo_ms"]  = runs ? undoSum / runs : 0;
}
BENCHMARK(BM_LipSyncApply)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CanvasResize(benchmark::State &state) {
  const TDimension from(2048, 2048), to(2100, 2100);
  useBenchScene(0, [](int) { return new KravoScene(); });
  KravoScene *scene   = TApp::instance()->getCurrentScene()->getScene();
  TXshSimpleLevel *sl = scene->createNewLevel(OVL_XSHLEVEL, L"Canvas", from, 120)->getSimpleLevel();
  sl->clearFrames();
  for (int k = 1; k <= 100; ++k) {
    TRaster32P ras(from.lx, from.ly);
    ras->fillRawData(reinterpret_cast<const UCHAR *>(&TPixel32::Red));
    sl->setFrame(TFrameId(k), new TRasterImage(ras));
  }
  sl->getProperties()->setImageRes(from);

  double resizeSum = 0, undoSum = 0;
  int runs         = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    resizeLevelCanvas(sl, to, e11);
    const double resizeMs = benchMsSince(start);
    start                 = std::chrono::steady_clock::now();
    TUndoManager::manager()->undo();
    const double undoMs = benchMsSince(start);
    TUndoManager::manager()->reset();
    state.SetIterationTime((resizeMs + undoMs) / 1000.0);
    resizeSum += resizeMs;
    undoSum += undoMs;
    ++runs;
  }
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  state.counters["resize_ms"]   = runs ? resizeSum / runs : 0;
  state.counters["undo_ms"]     = runs ? undoSum / runs : 0;
  state.counters["peak_rss_mb"] = usage.ru_maxrss / 1024.0;
}
BENCHMARK(BM_CanvasResize)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace LipSyncBench

int main(int argc, char **argv) { return runBenchScene(argc, argv); }
