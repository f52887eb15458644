// The xsheet-wide commands on a big scene: one frame inserted into or
// removed from the whole scene (a held shortcut repeats them), and the sheet
// printed as an HTML page.

#include "benchscene.h"

#include <QApplication>

#include <benchmark/benchmark.h>
#include "commandmanager.h"
#include "navigationtags.h"
#include "playrange.h"
#include "tframehandle.h"
#include "tstageobject.h"
#include "txshcellcolumn.h"
#include "txshleveltypes.h"
#include "txsheet.h"
#include "xsheetcommands.h"

namespace XsheetCommandsBench {

// --- Scene frames -------------------------------------------------------
// BM_InsertSceneFrame and BM_RemoveSceneFrame: MI_InsertSceneFrame and
// MI_RemoveSceneFrame at a keyed, tagged row in the middle of 200 columns x
// 5,000 rows (a key every 50 rows on every column, 50 tags, a play range),
// each followed by its undo; do_ms and undo_ms are their means apart, the
// time reported is the slower of the two.

const int SceneFramesColumns = 200;
const int SceneFramesRows    = 5000;
const int SceneFramesKeyStep = 50;
const int SceneFramesRow     = 2500;

KravoScene *buildSceneFramesScene(int rows) {
  KravoScene *scene = new KravoScene();
  TXsheet *xsh      = scene->getTopXsheet();
  for (int c = 0; c < SceneFramesColumns; ++c) {
    TXshLevel *level = scene->createNewLevel(PLI_XSHLEVEL, L"Level" + std::to_wstring(c));
    TXshCellColumn *column = xsh->touchColumn(c, TXshColumn::eLevelType)->getCellColumn();
    for (int r = 0; r < rows; ++r) column->setCell(r, TXshCell(level, TFrameId(r / 4 + 1)));
    column->setCellMark(SceneFramesRow, 1);
    column->setCellMark(SceneFramesRow + 10, 2);
    TStageObject *object = xsh->getStageObject(TStageObjectId::ColumnId(c));
    for (int r = 0; r < rows; r += SceneFramesKeyStep) {
      object->getParam(TStageObject::T_X)->setValue(r, r);
      object->setKeyframeWithoutUndo(r);
    }
  }
  for (int t = 0; t < 50; ++t) xsh->getNavigationTags()->addTag(t * (rows / 50), QString("Tag %1").arg(t));
  return scene;
}

void runSceneFramesCommand(benchmark::State &state, const char *id) {
  static bool installed = [] {
    XsheetGUI::installXsheetCommands();
    return true;
  }();
  (void)installed;
  useBenchScene(SceneFramesRows, buildSceneFramesScene);
  XsheetGUI::setPlayRange(1000, 4000, 1, false);
  TApp::instance()->getCurrentFrame()->setFrame(SceneFramesRow);
  double doSum = 0, undoSum = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    CommandManager::instance()->execute(id);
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

void BM_InsertSceneFrame(benchmark::State &state) { runSceneFramesCommand(state, "MI_InsertSceneFrame"); }
BENCHMARK(BM_InsertSceneFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RemoveSceneFrame(benchmark::State &state) { runSceneFramesCommand(state, "MI_RemoveSceneFrame"); }
BENCHMARK(BM_RemoveSceneFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

// --- Printing the sheet ---------------------------------------------------

}  // namespace XsheetCommandsBench

// Keep main last: each benchmark block goes above it.
int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  TApp::instance()->getCurrentSelection()->setSelection(nullptr);
  return 0;
}
