// Sub-xsheets and expression references on a big scene: 200 columns x 5,000
// rows, 100 fxs, 500 expression keys naming columns.
// - BM_XsheetChangedBookkeeping: the reference bookkeeping of one
//   xsheetChanged (xsheet_changed_ms).
// - BM_MoveColumn: a column moved two places and back, each move rewriting
//   the expressions that name the columns it shifts (move_ms, per move: a
//   drag fires one such change per step).
// - BM_CollapseExplode: 50 columns collapsed into a sub-xsheet and exploded
//   back, each with its undo (collapse_ms, collapse_undo_ms, explode_ms,
//   explode_undo_ms; the time reported is their sum).

#include "benchscene.h"

#include "columnselection.h"
#include "dialogs.h"
#include "expressionreferencemanager.h"
#include "preferences.h"
#include "subscenecommand.h"
#include "tdoubleparam.h"
#include "trasterfx.h"
#include "tstageobject.h"
#include "txshcellcolumn.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshleveltypes.h"
#include "fxdag.h"

#include <benchmark/benchmark.h>

#include <set>
#include <string>

namespace SubxsheetsBench {

const int Columns        = 200;
const int Rows           = 5000;
const int Fxs            = 100;
const int ExpressionKeys = 500;
// Expressions name columns of their own block of 50 only, so that carrying
// a whole block into a sub-xsheet breaks no reference (and asks nothing).
const int Block          = 50;
const int CollapseFirst  = 100;

class BenchBlurFx final : public TRasterFx {
public:
  TRasterFxPort m_input;
  TDoubleParamP m_value;
  BenchBlurFx() : m_value(new TDoubleParam(5)) {
    addInputPort("Source", m_input);
    getParams()->add(m_value, "value");
  }
  std::string getFxType() const override { return "blurFx"; }

protected:
  TFx *create() const override { return new BenchBlurFx(); }
};

KravoScene *buildScene(int rows) {
  KravoScene *scene = new KravoScene();
  TXsheet *xsh      = scene->getTopXsheet();
  for (int c = 0; c < Columns; ++c) {
    TXshLevel *level = scene->createNewLevel(PLI_XSHLEVEL, L"Level" + std::to_wstring(c));
    TXshCellColumn *column = xsh->touchColumn(c, TXshColumn::eLevelType)->getCellColumn();
    for (int r = 0; r < rows; ++r) column->setCell(r, TXshCell(level, TFrameId(r / 4 + 1)));
  }
  FxDag *dag = xsh->getFxDag();
  for (int f = 0; f < Fxs; ++f) {
    TFx *fx = new BenchBlurFx();
    dag->assignUniqueId(fx, "blurFx");
    dag->getInternalFxs()->addFx(fx);
    if (TFx *source = xsh->getColumn(f * 2)->getFx()) fx->getInputPort(0)->setFx(source);
    dag->addToXsheet(fx);
  }
  for (int k = 0; k < ExpressionKeys; ++k) {
    const int column = k % Columns;
    const int block  = column / Block * Block;
    const int a      = block + (column + 1) % Block;
    const int b      = block + (column + 3) % Block;
    TDoubleKeyframe key(k / Columns * 10, 0);
    key.m_type           = TDoubleKeyframe::Expression;
    key.m_expressionText = "col" + std::to_string(a + 1) + ".x * 0.5 + col" +
                           std::to_string(b + 1) + ".y + frame";
    xsh->getStageObject(TStageObjectId::ColumnId(column))
        ->getParam(TStageObject::T_Y)
        ->setKeyframe(key);
  }
  return scene;
}

// The scene current, monitoring on and its records built.
void useMonitoredScene() {
  static bool started = [] {
    Preferences::instance()->setValue(modifyExpressionOnMovingReferences, true, false);
    ExpressionReferenceManager::instance()->init();
    return true;
  }();
  (void)started;
  useBenchScene(Rows, buildScene);
  ExpressionReferenceManager::instance()->onSceneSwitched();
  RkGui::ScriptedAnswers::clear();
}

void BM_XsheetChangedBookkeeping(benchmark::State &state) {
  useMonitoredScene();
  double sum = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    ExpressionReferenceManager::instance()->onXsheetChanged();
    const double ms = benchMsSince(start);
    state.SetIterationTime(ms / 1000.0);
    sum += ms;
  }
  state.counters["xsheet_changed_ms"] = sum / std::max<int64_t>(1, state.iterations());
}
BENCHMARK(BM_XsheetChangedBookkeeping)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_MoveColumn(benchmark::State &state) {
  useMonitoredScene();
  TXsheet *xsh = TApp::instance()->getCurrentXsheet()->getXsheet();
  double sum   = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    xsh->moveColumn(0, 2);
    xsh->moveColumn(2, 0);
    const double ms = benchMsSince(start) / 2;
    state.SetIterationTime(ms / 1000.0);
    sum += ms;
    RkGui::ScriptedAnswers::clear();
  }
  state.counters["move_ms"] = sum / std::max<int64_t>(1, state.iterations());
}
BENCHMARK(BM_MoveColumn)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CollapseExplode(benchmark::State &state) {
  useMonitoredScene();
  TColumnSelection selection;
  TApp::instance()->getCurrentSelection()->setSelection(&selection);
  double sums[4] = {0, 0, 0, 0};
  for (auto _ : state) {
    std::set<int> indices;
    for (int c = CollapseFirst; c < CollapseFirst + Block; ++c) indices.insert(c);
    double ms[4];
    auto start = std::chrono::steady_clock::now();
    SubsceneCmd::collapse(indices);
    ms[0] = benchMsSince(start);
    // Brings the columns out without parenting: the radio box's second choice.
    RkGui::ScriptedAnswers::push(2);
    start = std::chrono::steady_clock::now();
    SubsceneCmd::explode(CollapseFirst);
    ms[2] = benchMsSince(start);
    start = std::chrono::steady_clock::now();
    TUndoManager::manager()->undo();
    ms[3] = benchMsSince(start);
    start = std::chrono::steady_clock::now();
    TUndoManager::manager()->undo();
    ms[1] = benchMsSince(start);
    double total = 0;
    for (int k = 0; k < 4; ++k) {
      sums[k] += ms[k];
      total += ms[k];
    }
    state.SetIterationTime(total / 1000.0);
    TUndoManager::manager()->reset();
    RkGui::ScriptedAnswers::clear();
  }
  TApp::instance()->getCurrentSelection()->setSelection(nullptr);
  const char *names[4] = {"collapse_ms", "collapse_undo_ms", "explode_ms", "explode_undo_ms"};
  for (int k = 0; k < 4; ++k)
    state.counters[names[k]] = sums[k] / std::max<int64_t>(1, state.iterations());
}
BENCHMARK(BM_CollapseExplode)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace SubxsheetsBench

int main(int argc, char **argv) { return runBenchScene(argc, argv); }
