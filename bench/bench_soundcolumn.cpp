// BM_RepeatUpTo: the Repeat dialog copying a 4-row block of 50 columns down
// to frame 20,000 ("/undo:0") and the undo of it ("/undo:1"), each under
// 300 ms. The columns hold 200 rows, so the cells below move too.

#include "benchscene.h"
#include "cellselection.h"
#include "duplicatepopup.h"
#include "intlineedit.h"

#include "kravoscene.h"
#include "tapp.h"
#include "tscenehandle.h"
#include "tselectionhandle.h"
#include "tundo.h"
#include "txsheet.h"
#include "txshcellcolumn.h"
#include "txshleveltypes.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

const int RepeatColumns = 50, RepeatRows = 200, RepeatUpToFrame = 20000;

KravoScene *buildRepeatScene(int rows) {
  KravoScene *scene = new KravoScene();
  TXsheet *xsh      = scene->getTopXsheet();
  for (int c = 0; c < RepeatColumns; ++c) {
    TXshLevel *level = scene->createNewLevel(PLI_XSHLEVEL, L"R" + std::to_wstring(c));
    TXshCellColumn *column = xsh->touchColumn(c, TXshColumn::eLevelType)->getCellColumn();
    for (int r = 0; r < rows; ++r) column->setCell(r, TXshCell(level, TFrameId(r / 2 + 1)));
  }
  return scene;
}

// The widgets need an application; the program's main may not make one.
void ensureRepeatBenchApp() {
  if (QCoreApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc      = 1;
  static char name[]   = "bench_soundcolumn";
  static char *argv[]  = {name, nullptr};
  new QApplication(argc, argv);
}

void BM_RepeatUpTo(benchmark::State &state) {
  ensureRepeatBenchApp();
  useBenchScene(RepeatRows, buildRepeatScene);
  static TCellSelection *selection = new TCellSelection();
  static DuplicatePopup *popup     = new DuplicatePopup();
  TSelectionHandle *handle         = TApp::instance()->getCurrentSelection();
  const bool timeUndo              = state.range(0) == 1;
  for (auto _ : state) {
    state.PauseTiming();
    selection->selectCells(0, 0, 3, RepeatColumns - 1);
    handle->setSelection(selection);
    popup->findChild<RkGui::IntLineEdit *>("RepeatUpToField")->setValue(RepeatUpToFrame);
    if (!timeUndo) state.ResumeTiming();
    popup->onApplyPressed();
    if (!timeUndo) state.PauseTiming();
    if (TUndoManager::manager()->getHistoryCount() != 1) {
      state.SkipWithError("the repeat was not made");
      break;
    }
    if (timeUndo) state.ResumeTiming();
    TUndoManager::manager()->undo();
    if (timeUndo) state.PauseTiming();
    TUndoManager::manager()->reset();
    state.ResumeTiming();
  }
  handle->setSelection(nullptr);
}
BENCHMARK(BM_RepeatUpTo)->ArgName("undo")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
