// Saving and loading a big scene: 200 columns of 5,000 rows (a million
// cells, one level per column, holds of 1 to 8 frames). Each must take
// under 0.5 s with a peak memory under 200 MB; inserting a row in every
// column with its undo record must take under 5 ms.
//
// Peak memory is measured in a fresh child process (this program run with
// --peak-load or --peak-save), so the numbers are those of a load or a save
// alone: "peak_load_MB" and "peak_save_MB" in the counters.

#include "kravoscene.h"
#include "texception.h"
#include "tlevelset.h"
#include "tundo.h"
#include "txsheet.h"
#include "txshcell.h"
#include "txshcellcolumn.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

const int ColumnCount = 200;
const int RowCount    = 5000;

void buildScene(KravoScene &scene) {
  std::mt19937 random(1234);
  std::uniform_int_distribution<int> hold(1, 8);
  TXsheet *xsh = scene.getTopXsheet();
  for (int c = 0; c < ColumnCount; ++c) {
    TXshLevel *level =
        scene.createNewLevel(PLI_XSHLEVEL, L"L" + std::to_wstring(c), TDimension(1920, 1080), 120);
    TXshCellColumn *column =
        xsh->touchColumn(c, TXshColumn::eLevelType)->getCellColumn();
    int frame = 1;
    for (int r = 0; r < RowCount;) {
      const int length = hold(random);
      const TXshCell cell(level, TFrameId(frame++));
      for (int k = 0; k < length && r < RowCount; ++k, ++r) column->setCell(r, cell);
    }
  }
}

QTemporaryDir &folder() {
  static QTemporaryDir dir;
  return dir;
}

TFilePath savedScenePath() {
  static TFilePath path;
  if (path.isEmpty()) {
    path = TFilePath(folder().path()) + "big.zmr";
    KravoScene scene;
    buildScene(scene);
    scene.save(path);
  }
  return path;
}

long peakKilobytes() {
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;  // kilobytes on Linux
}

// The peak memory of this program run again with the flag, in megabytes.
double childPeakMegabytes(const char *flag, const TFilePath &path) {
  QProcess child;
  child.start(QCoreApplication::applicationFilePath(), {flag, path.getQString()});
  if (!child.waitForFinished(120000) || child.exitCode() != 0) return -1;
  return child.readAllStandardOutput().trimmed().toDouble() / 1024.0;
}

void BM_SaveScene(benchmark::State &state) {
  KravoScene scene;
  buildScene(scene);
  const TFilePath path = TFilePath(folder().path()) + "saved.zmr";
  for (auto _ : state) scene.save(path);
  state.counters["peak_save_MB"] = childPeakMegabytes("--peak-save", path);
}
BENCHMARK(BM_SaveScene)->Unit(benchmark::kMillisecond);

void BM_LoadScene(benchmark::State &state) {
  const TFilePath path = savedScenePath();
  for (auto _ : state) {
    auto scene = std::make_unique<KravoScene>();
    scene->load(path);
    benchmark::DoNotOptimize(scene->getFrameCount());
    state.PauseTiming();  // the scene's destruction is not the load
    scene.reset();
    state.ResumeTiming();
  }
  state.counters["peak_load_MB"] = childPeakMegabytes("--peak-load", path);
}
BENCHMARK(BM_LoadScene)->Unit(benchmark::kMillisecond);

void BM_LoadFrameCount(benchmark::State &state) {
  const TFilePath path = savedScenePath();
  for (auto _ : state) benchmark::DoNotOptimize(KravoScene::loadFrameCount(path));
}
BENCHMARK(BM_LoadFrameCount)->Unit(benchmark::kMicrosecond);

// The record an insertion command leaves: where and how many rows.
class InsertRowsUndo final : public TUndo {
  TXsheet *m_xsheet;
  int m_row, m_col, m_count;

public:
  InsertRowsUndo(TXsheet *xsheet, int row, int col, int count)
      : m_xsheet(xsheet), m_row(row), m_col(col), m_count(count) {}
  void undo() const override { m_xsheet->removeCells(m_row, m_col, m_count); }
  void redo() const override {
    m_xsheet->insertCells(m_row, m_col, m_count);
    m_xsheet->shiftMarkers(m_row, m_col, m_count);
  }
  int getSize() const override { return int(sizeof(*this)); }
};

void BM_InsertRowInEveryColumnWithUndo(benchmark::State &state) {
  KravoScene scene;
  buildScene(scene);
  TXsheet *xsh          = scene.getTopXsheet();
  TUndoManager *manager = TUndoManager::manager();
  manager->reset();
  for (auto _ : state) {
    {
      TUndoScopedBlock block;
      for (int c = 0; c < ColumnCount; ++c) {
        xsh->insertCells(RowCount / 2, c, 1);
        xsh->shiftMarkers(RowCount / 2, c, 1);
        manager->add(new InsertRowsUndo(xsh, RowCount / 2, c, 1));
      }
    }
    state.PauseTiming();
    manager->undo();
    state.ResumeTiming();
  }
  manager->reset();
}
BENCHMARK(BM_InsertRowInEveryColumnWithUndo)->Unit(benchmark::kMillisecond);

// A sheet of plain columns: each holds one cell of a shared level and feeds
// the xsheet node directly. Saving and loading cost what the sheet holds: each
// tenfold row must take under 15 times its predecessor's time.
void buildPlainColumns(KravoScene &scene, int columns) {
  TXsheet *xsh     = scene.getTopXsheet();
  TXshLevel *level = scene.createNewLevel(PLI_XSHLEVEL, L"Plain");
  for (int c = 0; c < columns; ++c)
    xsh->touchColumn(c, TXshColumn::eLevelType)->getCellColumn()->setCell(0, TXshCell(level, TFrameId(1)));
}

void BM_SavePlainColumns(benchmark::State &state) {
  const int columns = int(state.range(0));
  KravoScene scene;
  buildPlainColumns(scene, columns);
  const TFilePath path =
      TFilePath(folder().path()) + ("plain" + std::to_string(columns) + ".zmr");
  try {
    for (auto _ : state) scene.save(path);
  } catch (const TException &e) {
    state.SkipWithError(QString::fromStdWString(e.getMessage()).toUtf8().constData());
  }
  state.counters["columns"] = columns;
}
BENCHMARK(BM_SavePlainColumns)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same sheets read back: the reopened sheet must have every column.
void BM_LoadPlainColumns(benchmark::State &state) {
  const int columns = int(state.range(0));
  const TFilePath path =
      TFilePath(folder().path()) + ("plainload" + std::to_string(columns) + ".zmr");
  int read = 0;
  try {
    {
      KravoScene scene;
      buildPlainColumns(scene, columns);
      scene.save(path);
    }
    for (auto _ : state) {
      auto scene = std::make_unique<KravoScene>();
      scene->load(path);
      read = scene->getTopXsheet()->getColumnCount();
      state.PauseTiming();  // the scene's destruction is not the load
      scene.reset();
      state.ResumeTiming();
    }
  } catch (const TException &e) {
    state.SkipWithError(QString::fromStdWString(e.getMessage()).toUtf8().constData());
    return;
  }
  if (read != columns) state.SkipWithError("the sheet did not come back whole");
  state.counters["columns"] = read;
}
BENCHMARK(BM_LoadPlainColumns)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The child side of the peak-memory measures: prints its peak in kilobytes.
int runPeakChild(const char *flag, const char *path) {
  if (std::strcmp(flag, "--peak-load") == 0) {
    KravoScene scene;
    scene.load(TFilePath(QString::fromLocal8Bit(path)));
  } else {
    KravoScene scene;
    buildScene(scene);
    scene.save(TFilePath(QString::fromLocal8Bit(path)));
  }
  std::printf("%ld\n", peakKilobytes());
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  if (argc == 3 && (std::strcmp(argv[1], "--peak-load") == 0 ||
                    std::strcmp(argv[1], "--peak-save") == 0))
    return runPeakChild(argv[1], argv[2]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
