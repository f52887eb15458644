// One call of the load driver bringing N one-frame pictures into the
// current scene: each file becomes a level in the cast and a column of the
// sheet, all in one undo block with the progress window shown
// (BM_LoadResources/2000, /4000; load_ms is the call alone).

#include "benchscene.h"

#include "iocommand.h"

#include "dialogs.h"
#include "preferences.h"
#include "tenv.h"
#include "tiio.h"
#include "tlevelset.h"

#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <vector>

namespace LoadResourcesBench {

// The pictures, made once for the largest count.
const QTemporaryDir &pictures() {
  static QTemporaryDir folder;
  static bool made = [] {
    QImage image(64, 36, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    for (int i = 0; i < 4000; ++i)
      image.save(folder.filePath(QString("pic%1.png").arg(i, 4, 10, QChar('0'))));
    return true;
  }();
  Q_UNUSED(made);
  return folder;
}

KravoScene *emptyScene(int) { return new KravoScene(); }

void BM_LoadResources(benchmark::State &state) {
  static QTemporaryDir profile;
  static bool ready = [] {
    TEnv::setProfileDir(profile.path());
    Preferences::instance()->load();
    initImageIo();
    IoCmd::installLoadResources();
    return true;
  }();
  Q_UNUSED(ready);
  const int count          = int(state.range(0));
  const QTemporaryDir &dir = pictures();
  double total             = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TApp::instance()->getCurrentScene()->setScene(new KravoScene());
    TUndoManager::manager()->reset();
    IoCmd::LoadResourceArguments args;
    for (int i = 0; i < count; ++i)
      args.resourceDatas.emplace_back(
          TFilePath(dir.filePath(QString("pic%1.png").arg(i, 4, 10, QChar('0')))));
    args.row0         = 0;
    args.col0         = 0;
    args.expose       = true;
    args.importPolicy = IoCmd::LoadResourceArguments::LOAD;
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    const int loaded = IoCmd::loadResources(args, false);
    const double ms  = benchMsSince(start);
    state.SetIterationTime(ms / 1000.0);
    total += ms;
    if (loaded != count) state.SkipWithError("not every picture was loaded");
  }
  state.counters["load_ms"] = total / std::max<int64_t>(1, state.iterations());
  state.counters["files"]   = count;
}
BENCHMARK(BM_LoadResources)
    ->Arg(2000)
    ->Arg(4000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace LoadResourcesBench

int main(int argc, char **argv) { return runBenchScene(argc, argv); }
