// The xsheet-wide commands on a big scene: one frame inserted into or
// removed from the whole scene (a held shortcut repeats them), and the sheet
// printed as an HTML page.

#include "benchscene.h"

#include "commandmanager.h"
#include "dialogs.h"
#include "navigationtags.h"
#include "playrange.h"
#include "tframehandle.h"
#include "tstageobject.h"
#include "txshcellcolumn.h"
#include "txsheet.h"
#include "txshleveltypes.h"
#include "xsheetcommands.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <random>
#include <sys/resource.h>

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

// 200 level columns of 5,000 rows (holds of 1 to 8 frames, one level each),
// with 20 animated curves (X and Y of the first ten columns, a key every 50
// frames), saved as a scene path in a folder of its own.
KravoScene *buildPrintScene(int rows) {
  static QTemporaryDir folder;
  KravoScene *scene = new KravoScene();
  scene->setScenePath(TFilePath(folder.filePath("print.tnz")));
  std::mt19937 random(4321);
  std::uniform_int_distribution<int> hold(1, 8);
  TXsheet *xsh = scene->getXsheet();
  for (int c = 0; c < 200; ++c) {
    TXshLevel *level = scene->createNewLevel(PLI_XSHLEVEL, L"P" + std::to_wstring(c),
                                             TDimension(1920, 1080), 120);
    TXshCellColumn *column = xsh->touchColumn(c, TXshColumn::eLevelType)->getCellColumn();
    int frame = 1;
    for (int r = 0; r < rows;) {
      const int length = hold(random);
      const TXshCell cell(level, TFrameId(frame++));
      for (int k = 0; k < length && r < rows; ++k, ++r) column->setCell(r, cell);
    }
  }
  for (int curve = 0; curve < 20; ++curve) {
    TStageObject *object = xsh->getStageObject(TStageObjectId::ColumnId(curve / 2));
    TDoubleParam *param  = object->getParam(curve % 2 ? TStageObject::T_Y : TStageObject::T_X);
    for (int r = 0; r < rows; r += 50) param->setValue(r, double((r / 50) % 7) * 10.0 + curve);
  }
  return scene;
}

long printPeakKilobytes() {
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;  // kilobytes on Linux
}

// MI_PrintXsheet as the user runs it: the old page is gone first (no
// question), the message is recorded and the opener of the offscreen
// platform opens nothing. page_MB is the page written; peak_growth_MB how
// far the process peak rose while printing, which stays small since the
// page is streamed to the file.
void BM_PrintXsheet(benchmark::State &state) {
  if (QGuiApplication::platformName() != "offscreen") {
    state.SkipWithError("runs on the offscreen platform only: it would open the page");
    return;
  }
  static bool installed = (XsheetGUI::installXsheetCommands(), true);
  (void)installed;
  // Its own scene each run: the other benchmarks' scenes have no path.
  TApp::instance()->getCurrentSelection()->setSelection(nullptr);
  TUndoManager::manager()->reset();
  TApp::instance()->getCurrentScene()->setScene(buildPrintScene(int(state.range(0))));
  const QString page = TApp::instance()
                           ->getCurrentScene()
                           ->getScene()
                           ->getScenePath()
                           .withType("html")
                           .getQString();
  const long peakBefore = printPeakKilobytes();
  for (auto _ : state) {
    state.PauseTiming();
    QFile::remove(page);
    RkGui::ScriptedAnswers::clear();
    state.ResumeTiming();
    CommandManager::instance()->execute("MI_PrintXsheet");
  }
  state.counters["page_MB"]        = double(QFileInfo(page).size()) / (1024.0 * 1024.0);
  state.counters["peak_growth_MB"] = double(printPeakKilobytes() - peakBefore) / 1024.0;
}
BENCHMARK(BM_PrintXsheet)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace XsheetCommandsBench

// Keep main last: each benchmark block goes above it.
int main(int argc, char **argv) { return runBenchScene(argc, argv); }
