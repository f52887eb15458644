// The level strip: painting one viewport of a 2,000-frame raster level read
// from disk, scrolling it through while the icons arrive, and inserting a
// frame into a level exposed over a large sheet, with its undo.

#include "benchscene.h"

#include <QApplication>

// ---- the strip's painting and scrolling (owner p1) ----

// ---- end owner p1

// ---- insert with renumber sync and its undo (owner p5) ----

#include "filmstripcommand.h"
#include "preferences.h"
#include "timage.h"
#include "tlevelset.h"
#include "txshcellcolumn.h"
#include "txsheet.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

namespace LevelStripInsertBench {

// BM_InsertFrameSynced: FilmstripCmd::insert of frame 1 into a vector level
// of 1,250 frames that 200 columns x 5,000 rows show (each frame held four
// rows), with renumber sync on, so every cell is rewritten; then its undo.
// do_ms and undo_ms are their means apart, the time reported is the slower.

const int InsertColumns = 200;
const int InsertRows    = 5000;

KravoScene *buildInsertScene(int rows) {
  KravoScene *scene = new KravoScene();
  TXshSimpleLevel *level = scene->createNewLevel(PLI_XSHLEVEL, L"A")->getSimpleLevel();
  for (int k = 1; k <= rows / 4; ++k) level->setFrame(TFrameId(k), TImageP(new TVectorImage));
  TXsheet *xsh = scene->getTopXsheet();
  for (int c = 0; c < InsertColumns; ++c) {
    TXshCellColumn *column = xsh->touchColumn(c, TXshColumn::eLevelType)->getCellColumn();
    for (int r = 0; r < rows; ++r) column->setCell(r, TXshCell(level, TFrameId(r / 4 + 1)));
  }
  return scene;
}

void BM_InsertFrameSynced(benchmark::State &state) {
  Preferences::instance()->setValue(syncLevelRenumberWithXsheet, true, false);
  useBenchScene(InsertRows, buildInsertScene);
  KravoScene *scene   = TApp::instance()->getCurrentScene()->getScene();
  TXshSimpleLevel *sl = scene->getLevelSet()->getLevel(L"A")->getSimpleLevel();
  const std::set<TFrameId> frames{TFrameId(1)};
  double doSum = 0, undoSum = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    FilmstripCmd::insert(sl, frames, true);
    const double doMs = benchMsSince(start);
    start             = std::chrono::steady_clock::now();
    TUndoManager::manager()->undo();
    const double undoMs = benchMsSince(start);
    doSum += doMs;
    undoSum += undoMs;
    state.SetIterationTime(std::max(doMs, undoMs) / 1000.0);
  }
  TUndoManager::manager()->reset();
  if (state.iterations() > 0) {
    state.counters["do_ms"]   = doSum / double(state.iterations());
    state.counters["undo_ms"] = undoSum / double(state.iterations());
  }
}
BENCHMARK(BM_InsertFrameSynced)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace LevelStripInsertBench

// ---- end owner p5

int main(int argc, char **argv) { return runBenchScene(argc, argv); }
