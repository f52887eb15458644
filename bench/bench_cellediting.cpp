// Cell commands on a big exposure sheet: 200 columns of 5,000 rows (a
// million cells, one level per column in the cast, holds of 1 to 8
// frames), and of 90,000 rows (a feature-length cut). Copy, insert paste
// and cut of a 50 x 2,000 block, 100 rows inserted in every column, Step 2
// and Reverse over 50 x 2,000: each command ("/undo:0") and its undo
// ("/undo:1") must take under 50 ms. A 50 x 10 paste at row 100 must take
// under 10 ms and within twice its time on 5,000 rows, and so must its undo.
// Clear and cut over two columns of a million rows holding ten cells must
// record under 1 MB and, each and its undo, take under 50 ms.
//
// "undo_KB" is what the command's records report to the undo manager;
// BM_RecordSize shows it grows with the cells a paste touches, not with
// the sheet.

#include "benchscene.h"
#include "cellselection.h"

#include "kravoscene.h"
#include "tapp.h"
#include "tscenehandle.h"
#include "tselectionhandle.h"
#include "tundo.h"
#include "txsheet.h"
#include "txshcellcolumn.h"
#include "txshleveltypes.h"

#include <QApplication>
#include <QClipboard>

#include <benchmark/benchmark.h>

#include <functional>
#include <random>

namespace {

const int ColumnCount = 200;
const int RowCount    = 5000;
// The block: columns 75..124, rows 1000..2999.
const int BlockC0 = 75, BlockC1 = 124, BlockR0 = 1000, BlockR1 = 2999;

KravoScene *buildScene(int rows) {
  KravoScene *scene = new KravoScene();
  std::mt19937 random(1234);
  std::uniform_int_distribution<int> hold(1, 8);
  TXsheet *xsh = scene->getTopXsheet();
  for (int c = 0; c < ColumnCount; ++c) {
    TXshLevel *level = scene->createNewLevel(PLI_XSHLEVEL, L"L" + std::to_wstring(c));
    TXshCellColumn *column = xsh->touchColumn(c, TXshColumn::eLevelType)->getCellColumn();
    int frame = 1;
    for (int r = 0; r < rows;) {
      const int length = hold(random);
      const TXshCell cell(level, TFrameId(frame++));
      for (int k = 0; k < length && r < rows; ++k, ++r) column->setCell(r, cell);
    }
  }
  return scene;
}

// Two columns of a million rows with a cell every 100,000 rows.
const int TallRows = 1000000;
KravoScene *buildTallScene(int rows) {
  KravoScene *scene = new KravoScene();
  TXsheet *xsh      = scene->getTopXsheet();
  for (int c = 0; c < 2; ++c) {
    TXshLevel *level = scene->createNewLevel(PLI_XSHLEVEL, L"T" + std::to_wstring(c));
    TXshCellColumn *column = xsh->touchColumn(c, TXshColumn::eLevelType)->getCellColumn();
    for (int r = 0; r < rows; r += 100000) column->setCell(r, TXshCell(level, TFrameId(r + 1)));
  }
  return scene;
}

// The current scene, of the given height; the scene handle owns it.
void useScene(int rows) { useBenchScene(rows, rows == TallRows ? buildTallScene : buildScene); }

TCellSelection &selection() {
  static TCellSelection *current = new TCellSelection();
  return *current;
}

void select(int r0, int c0, int r1, int c1) {
  selection().selectCells(r0, c0, r1, c1);
  TApp::instance()->getCurrentSelection()->setSelection(&selection());
}

void copyBlock() {
  select(BlockR0, BlockC0, BlockR1, BlockC1);
  selection().copyCells();
}

// Times the command (state.range(0) == 0) or its undo (1), running the
// other untimed, so every iteration starts from the same sheet.
void timeWithUndo(benchmark::State &state, const std::function<void()> &prepare,
                  const std::function<void()> &command) {
  const bool timeUndo = state.range(0) == 1;
  double undoBytes    = 0;
  for (auto _ : state) {
    state.PauseTiming();
    prepare();
    const qint64 before = TUndoManager::manager()->getMemorySize();
    if (!timeUndo) state.ResumeTiming();
    command();
    if (!timeUndo) state.PauseTiming();
    undoBytes = double(TUndoManager::manager()->getMemorySize() - before);
    if (timeUndo) state.ResumeTiming();
    TUndoManager::manager()->undo();
    if (timeUndo) state.PauseTiming();
    TUndoManager::manager()->reset();
    state.ResumeTiming();
  }
  state.counters["undo_KB"] = undoBytes / 1024;
}

// The command and its undo, on 5,000 and on 90,000 rows.
void undoArgs(benchmark::internal::Benchmark *bench) {
  bench->ArgNames({"undo", "rows"})
      ->ArgsProduct({{0, 1}, {RowCount, 90000}})
      ->Unit(benchmark::kMillisecond);
}

int sheetRows(const benchmark::State &state) { return int(state.range(1)); }

void BM_Copy(benchmark::State &state) {
  useScene(RowCount);
  select(BlockR0, BlockC0, BlockR1, BlockC1);
  for (auto _ : state) selection().copyCells();
}
BENCHMARK(BM_Copy)->Unit(benchmark::kMillisecond);

void BM_InsertPaste(benchmark::State &state) {
  useScene(sheetRows(state));
  copyBlock();
  timeWithUndo(
      state, [] { select(500, 10, 500, 10); }, [] { selection().pasteCells(); });
}
BENCHMARK(BM_InsertPaste)->Apply(undoArgs);

void BM_Cut(benchmark::State &state) {
  useScene(sheetRows(state));
  timeWithUndo(
      state, [] { select(BlockR0, BlockC0, BlockR1, BlockC1); },
      [] { selection().cutCells(false); });
}
BENCHMARK(BM_Cut)->Apply(undoArgs);

void BM_InsertRowsInEveryColumn(benchmark::State &state) {
  useScene(sheetRows(state));
  timeWithUndo(
      state, [] { select(2000, 0, 2099, ColumnCount - 1); }, [] { selection().insertCells(); });
}
BENCHMARK(BM_InsertRowsInEveryColumn)->Apply(undoArgs);

void BM_Step2(benchmark::State &state) {
  useScene(sheetRows(state));
  timeWithUndo(
      state, [] { select(BlockR0, BlockC0, BlockR1, BlockC1); },
      [] { selection().stepCells(2); });
}
BENCHMARK(BM_Step2)->Apply(undoArgs);

void BM_Reverse(benchmark::State &state) {
  useScene(sheetRows(state));
  timeWithUndo(
      state, [] { select(BlockR0, BlockC0, BlockR1, BlockC1); },
      [] { selection().reverseCells(); });
}
BENCHMARK(BM_Reverse)->Apply(undoArgs);

// The paste users make most: a 50 x 10 block inserted at row 100.
void BM_PasteSmallBlock(benchmark::State &state) {
  useScene(sheetRows(state));
  select(BlockR0, BlockC0, BlockR0 + 9, BlockC1);
  selection().copyCells();
  timeWithUndo(
      state, [] { select(100, 10, 100, 10); }, [] { selection().pasteCells(); });
}
BENCHMARK(BM_PasteSmallBlock)->Apply(undoArgs);

// Clear (/cut:0) and cut (/cut:1) of two columns of a million rows, ten
// cells in all, timed with their undo apart (/undo).
void BM_TallEmptyRect(benchmark::State &state) {
  useScene(TallRows);
  const bool cut = state.range(1) == 1;
  timeWithUndo(
      state, [] { select(0, 0, TallRows - 1, 1); },
      [cut] {
        if (cut)
          selection().cutCells(false);
        else
          selection().deleteCells(false);
      });
}
BENCHMARK(BM_TallEmptyRect)
    ->ArgNames({"undo", "cut"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// An insert paste of blockRows x 50 cells into a sheet of sheetRows rows:
// the record's size follows the block, whatever the sheet.
void BM_RecordSize(benchmark::State &state) {
  const int blockRows = int(state.range(0)), sheetRows = int(state.range(1));
  useScene(sheetRows);
  select(0, BlockC0, blockRows - 1, BlockC1);
  selection().copyCells();
  double bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    select(10, 10, 10, 10);
    const qint64 before = TUndoManager::manager()->getMemorySize();
    state.ResumeTiming();
    selection().pasteCells();
    state.PauseTiming();
    bytes = double(TUndoManager::manager()->getMemorySize() - before);
    TUndoManager::manager()->undo();
    TUndoManager::manager()->reset();
    state.ResumeTiming();
  }
  state.counters["cells"]          = double(blockRows) * (BlockC1 - BlockC0 + 1);
  state.counters["undo_KB"]        = bytes / 1024;
  state.counters["bytes_per_cell"] = bytes / state.counters["cells"];
}
BENCHMARK(BM_RecordSize)
    ->ArgNames({"block_rows", "sheet_rows"})
    ->Args({200, 1000})
    ->Args({800, 1000})
    ->Args({200, RowCount})
    ->Args({800, RowCount})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) { return runBenchScene(argc, argv); }
