// Match lines and Smart Raster merges: applying the lines of a moved column
// to 30 full-HD drawings (each resampled, with its backup), reading typed
// frame lists, and how many frames a merge of held drawings makes.

#include "benchscene.h"

#include "matchlinecommand.h"
#include "mergecmapped.h"
#include "stringindexes.h"

#include "timagecache.h"
#include "tpalette.h"
#include "txshcell.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include <set>
#include <tuple>

namespace MatchlinesBench {

TKravoImageP drawing(int lx, int ly, int ink, int row) {
  TRasterCM32P ras(lx, ly);
  ras->fill(TPixelCM32(0, 0, 255));
  for (int y = row; y < ly; y += 97)
    for (int x = 0; x < lx; ++x) ras->pixels(y)[x] = TPixelCM32(ink, 0, 0);
  return TKravoImageP(ras, ras->getBounds());
}

TXshSimpleLevel *smartLevel(KravoScene *scene, const std::wstring &name, double dpi) {
  TXshSimpleLevel *sl =
      scene->createNewLevel(KVX_XSHLEVEL, name, TDimension(1920, 1080), dpi, TFilePath())
          ->getSimpleLevel();
  TPalette *palette = new TPalette();
  while (palette->getStyleCount() < 8) palette->getPage(0)->addStyle(TPixel32::Blue);
  sl->setPalette(palette);
  return sl;
}

KravoScene *matchScene(int frames) {
  KravoScene *scene = new KravoScene();
  TXshSimpleLevel *target = smartLevel(scene, L"T", 72);
  // Another dpi: every match drawing is resampled into the target's grid.
  TXshSimpleLevel *match = smartLevel(scene, L"M", 90);
  for (int f = 1; f <= frames; ++f) {
    target->setFrame(TFrameId(f), drawing(1920, 1080, 1, f));
    match->setFrame(TFrameId(f), drawing(1920, 1080, 3, f + 40));
    scene->getXsheet()->setCell(f - 1, 0, TXshCell(target, TFrameId(f)));
    scene->getXsheet()->setCell(f - 1, 1, TXshCell(match, TFrameId(f)));
  }
  return scene;
}

void BM_ApplyMatchlines(benchmark::State &state) {
  const int frames = 30;
  useBenchScene(frames, matchScene);
  double total = 0;
  int runs     = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    doMatchlines(0, 1, 4, 50, 1000000);
    const double ms = benchMsSince(start);
    state.SetIterationTime(ms / 1000.0);
    total += ms;
    ++runs;
  }
  state.counters["per_frame_ms"] = runs ? total / runs / frames : 0;
  TImageCache::instance()->clear();
}
BENCHMARK(BM_ApplyMatchlines)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_String2IndexesRange(benchmark::State &state) {
  const QString text = state.range(0) ? "1-2000000000" : "1-100000";
  size_t count       = 0;
  for (auto _ : state) {
    const std::vector<int> indexes = string2Indexes(text);
    count                          = indexes.size();
    benchmark::DoNotOptimize(count);
  }
  state.counters["numbers"] = double(count);
}
BENCHMARK(BM_String2IndexesRange)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Four columns of 500 rows, each holding its drawings for a different
// number of rows, so the rows make many repeated combinations.
const int HoldRows[4] = {3, 5, 7, 11};

KravoScene *heldScene(int rows) {
  KravoScene *scene = new KravoScene();
  for (int c = 0; c < 4; ++c) {
    TXshSimpleLevel *sl = scene->createNewLevel(KVX_XSHLEVEL, std::wstring(1, L'A' + c),
                                                TDimension(64, 64), 72, TFilePath())
                              ->getSimpleLevel();
    sl->setPalette(new TPalette());
    for (int r = 0; r < rows; ++r) {
      const TFrameId fid(r / HoldRows[c] % 4 + 1);
      if (!sl->isFid(fid)) sl->setFrame(fid, drawing(64, 64, 1, c));
      scene->getXsheet()->setCell(r, c, TXshCell(sl, fid));
    }
  }
  return scene;
}

void BM_MergeCmappedHeld(benchmark::State &state) {
  const int rows = 500;
  std::set<std::tuple<int, int, int, int>> keys;
  for (int r = 0; r < rows; ++r)
    keys.insert(std::make_tuple(r / HoldRows[0] % 4, r / HoldRows[1] % 4, r / HoldRows[2] % 4,
                                r / HoldRows[3] % 4));
  int frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TApp::instance()->getCurrentScene()->setScene(heldScene(rows));
    TUndoManager::manager()->reset();
    state.ResumeTiming();
    for (int c = 1; c < 4; ++c) mergeCmapped(0, c, QString("merged%1.wbn").arg(c));
    TXsheet *xsh = TApp::instance()->getCurrentXsheet()->getXsheet();
    frames       = int(xsh->getCell(0, 0, false, false).getSimpleLevel()->getFids().size());
  }
  TUndoManager::manager()->reset();
  state.counters["merged_frames"]  = frames;
  state.counters["distinct_pairs"] = double(keys.size());
}
BENCHMARK(BM_MergeCmappedHeld)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace MatchlinesBench

int main(int argc, char **argv) { return runBenchScene(argc, argv); }
