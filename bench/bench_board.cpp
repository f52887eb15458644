// The preproduction board: a board file of 2,000 entries loaded into the
// list (load_ms, under 2 s), and the handlers of late frame counts and
// icons over those entries, each under 5 ms (handler_ms).

#include "benchscene.h"
#include "boardlist.h"
#include "preproductionboard.h"
#include "preferences.h"
#include "tenv.h"
#include "tiio.h"

#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>

namespace {

QTemporaryDir &boardFolder() {
  static QTemporaryDir dir;
  return dir;
}

// Pictures of a shot's folder, half png (counted in the background) and half
// jpg (its thumbnail made late by the icon generator), and the board file
// that lists them.
TFilePath boardFile() {
  static TFilePath path;
  if (!path.isEmpty()) return path;
  QTemporaryDir &dir = boardFolder();
  TEnv::setProfileDir(dir.filePath("profile"));
  Preferences::instance()->load();
  initImageIo();
  QImage picture(16, 12, QImage::Format_RGB32);
  picture.fill(Qt::darkCyan);
  PreproductionBoard board;
  for (int i = 0; i < 2000; ++i) {
    const QString name = QString("shot%1.%2").arg(i, 4, 10, QChar('0')).arg(i % 2 ? "jpg" : "png");
    picture.save(dir.filePath(name), i % 2 ? "JPG" : "PNG");
    board.list()->addFile(name, dir.filePath(name), -1);
  }
  path = TFilePath(dir.filePath("big.zmrbrd"));
  board.doSave(path);
  return path;
}

void BM_LoadBoard(benchmark::State &state) {
  const TFilePath path = boardFile();
  double total = 0;
  int runs     = 0;
  for (auto _ : state) {
    PreproductionBoard board;
    QElapsedTimer timer;
    timer.start();
    board.doLoad(path);
    total += timer.nsecsElapsed() / 1e6;
    ++runs;
    benchmark::DoNotOptimize(board.list()->count());
  }
  state.counters["load_ms"] = total / std::max(runs, 1);
}

// Both handlers on a board whose entries all wait for their count and icon.
void BM_LateHandlers(benchmark::State &state) {
  const TFilePath path = boardFile();
  double total = 0;
  int calls    = 0;
  for (auto _ : state) {
    state.PauseTiming();
    PreproductionBoard board;
    board.doLoad(path);
    state.ResumeTiming();
    QElapsedTimer timer;
    timer.start();
    board.list()->onFramesCountsUpdated();
    total += timer.nsecsElapsed() / 1e6;
    timer.restart();
    board.list()->onIconGenerated();
    total += timer.nsecsElapsed() / 1e6;
    calls += 2;
  }
  state.counters["handler_ms"] = total / std::max(calls, 1);
}

}  // namespace

BENCHMARK(BM_LoadBoard)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LateHandlers)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv) { return runBenchScene(argc, argv); }
