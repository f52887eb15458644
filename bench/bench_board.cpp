// The preproduction board: a board file of 1,000 entries (the most a board
// file holds) loaded into the list (load_ms, under 2 s); boards of 1,000
// entries whose paths are 4,096 characters long, the longest a board file
// holds, of plain letters, of CJK characters and of "&" (written as "&amp;"),
// each loaded under 0.5 s (load_ms); and the handlers of late frame counts
// and icons over the first board's entries, each under 5 ms (handler_ms).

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
  for (int i = 0; i < 1000; ++i) {
    const QString name = QString("shot%1.%2").arg(i, 4, 10, QChar('0')).arg(i % 2 ? "jpg" : "png");
    picture.save(dir.filePath(name), i % 2 ? "JPG" : "PNG");
    board.list()->addFile(name, dir.filePath(name), -1);
  }
  path = TFilePath(dir.filePath("big.zmrbrd"));
  if (!board.doSave(path)) path = TFilePath();
  return path;
}

// 1,000 entries naming files that are not there, each path 4,096 characters
// long, most of them the file's name filled with fill: the longest label a
// board file holds.
TFilePath longPathsBoardFile(QChar fill, const QString &fileName) {
  boardFile();
  QTemporaryDir &dir = boardFolder();
  PreproductionBoard board;
  for (int i = 0; i < 1000; ++i) {
    QString item = dir.filePath(QString("shot%1/scene%1_").arg(i, 4, 10, QChar('0')));
    item += QString(4096 - 4 - item.size(), fill) + ".zmr";
    board.list()->addFile(QFileInfo(item).fileName(), item, -1);
  }
  const TFilePath path(dir.filePath(fileName));
  return board.doSave(path) ? path : TFilePath();
}

void measureLoad(benchmark::State &state, const TFilePath &path) {
  if (path.isEmpty()) {
    state.SkipWithError("the board could not be saved");
    return;
  }
  double total = 0;
  int runs     = 0;
  for (auto _ : state) {
    PreproductionBoard board;
    QElapsedTimer timer;
    timer.start();
    const bool loaded = board.doLoad(path);
    total += timer.nsecsElapsed() / 1e6;
    ++runs;
    if (!loaded || board.list()->count() != 1000) {
      state.SkipWithError("the board did not load");
      return;
    }
  }
  state.counters["load_ms"] = total / std::max(runs, 1);
}

void BM_LoadBoard(benchmark::State &state) { measureLoad(state, boardFile()); }

void BM_LoadBoardLongPaths(benchmark::State &state) {
  static const TFilePath path = longPathsBoardFile(QChar('n'), "long_paths.zmrbrd");
  measureLoad(state, path);
}

void BM_LoadBoardCjkPaths(benchmark::State &state) {
  static const TFilePath path = longPathsBoardFile(QChar(0x6F22), "cjk_paths.zmrbrd");
  measureLoad(state, path);
}

void BM_LoadBoardAmpersandPaths(benchmark::State &state) {
  static const TFilePath path = longPathsBoardFile(QChar('&'), "ampersand_paths.zmrbrd");
  measureLoad(state, path);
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
BENCHMARK(BM_LoadBoardLongPaths)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadBoardCjkPaths)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadBoardAmpersandPaths)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LateHandlers)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv) { return runBenchScene(argc, argv); }
