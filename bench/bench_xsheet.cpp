// A big exposure sheet: 200 columns of 5,000 rows (a million cells, one
// level per column, holds of 1 to 8 frames). Inserting a row in every
// column is what inserting a scene frame does; it must take under 5 ms.
// Walking and copying the sheet is what saving, rendering and the
// clipboard do.

#include "bigsheet.h"
#include "txsheet.h"
#include "txshcellcolumn.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

const int ColumnCount = 200;
const int RowCount    = 5000;

TXsheetP buildSheet() { return buildBigSheet(ColumnCount, RowCount); }

TXsheet *sheet() {
  static TXsheetP xsh = buildSheet();
  return xsh.getPointer();
}

void BM_BuildSheet(benchmark::State &state) {
  for (auto _ : state) benchmark::DoNotOptimize(buildSheet().getPointer());
}
BENCHMARK(BM_BuildSheet)->Unit(benchmark::kMillisecond);

// One empty row in every column, in the middle of the sheet; the removal
// that puts the sheet back is not timed.
void BM_InsertRowInEveryColumn(benchmark::State &state) {
  TXsheet *xsh = sheet();
  for (auto _ : state) {
    for (int c = 0; c < ColumnCount; ++c) xsh->insertCells(RowCount / 2, c, 1);
    state.PauseTiming();
    for (int c = 0; c < ColumnCount; ++c) xsh->removeCells(RowCount / 2, c, 1);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_InsertRowInEveryColumn)->Unit(benchmark::kMillisecond);

void BM_RemoveRowInEveryColumn(benchmark::State &state) {
  TXsheet *xsh = sheet();
  std::vector<TXshCell> removed(ColumnCount);
  for (auto _ : state) {
    state.PauseTiming();
    for (int c = 0; c < ColumnCount; ++c) removed[size_t(c)] = xsh->getCell(10, c, false, false);
    state.ResumeTiming();
    for (int c = 0; c < ColumnCount; ++c) xsh->removeCells(10, c, 1);
    state.PauseTiming();
    for (int c = 0; c < ColumnCount; ++c) {
      xsh->insertCells(10, c, 1);
      xsh->setCell(10, c, removed[size_t(c)]);
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RemoveRowInEveryColumn)->Unit(benchmark::kMillisecond);

// Every cell as stored, through the sheet.
void BM_WalkEveryCell(benchmark::State &state) {
  TXsheet *xsh = sheet();
  for (auto _ : state) {
    long long sum = 0;
    for (int c = 0; c < ColumnCount; ++c)
      for (int r = 0; r < RowCount; ++r)
        sum += xsh->getCell(r, c, false, false).getFrameId().getNumber();
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_WalkEveryCell)->Unit(benchmark::kMillisecond);

// Every cell as shown (holds and loops followed), as the viewers read them.
void BM_WalkEveryShownCell(benchmark::State &state) {
  TXsheet *xsh = sheet();
  for (auto _ : state) {
    long long sum = 0;
    for (int c = 0; c < ColumnCount; ++c)
      for (int r = 0; r < RowCount; ++r) sum += xsh->getCell(r, c).getFrameId().getNumber();
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_WalkEveryShownCell)->Unit(benchmark::kMillisecond);

// Every cell without a copy, straight from each column.
void BM_WalkEveryStoredCell(benchmark::State &state) {
  TXsheet *xsh = sheet();
  for (auto _ : state) {
    long long sum = 0;
    for (int c = 0; c < ColumnCount; ++c) {
      const TXshCellColumn *column = xsh->getColumn(c)->getCellColumn();
      for (int r = 0; r < RowCount; ++r) sum += column->getStoredCell(r).m_frameId.getNumber();
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_WalkEveryStoredCell)->Unit(benchmark::kMillisecond);

// A copy of every column, as a clipboard record of the whole sheet takes.
void BM_CopyEveryColumn(benchmark::State &state) {
  TXsheet *xsh = sheet();
  for (auto _ : state) {
    std::vector<TXshColumnP> copies;
    copies.reserve(ColumnCount);
    for (int c = 0; c < ColumnCount; ++c) copies.emplace_back(xsh->getColumn(c)->clone());
    benchmark::DoNotOptimize(copies.data());
  }
}
BENCHMARK(BM_CopyEveryColumn)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
