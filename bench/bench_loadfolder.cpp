// The Load Folder scan of a folder with N sub-folders, each holding 10
// numbered sequences of 50 frames (ScanFolders/100: 50,000 files, /200:
// 100,000): listing, grouping into levels, companions and the per-format
// level options, no loading. scan_ms is the scan alone; levels counts what
// it found.

#include "loadfoldercommand.h"

#include "preferences.h"
#include "tenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>

namespace LoadFolderBench {

const int kSequences = 10;
const int kFrames    = 50;

// One tree per sub-folder count, made on first use (empty files: the scan
// reads names only).
TFilePath tree(int subFolders) {
  static QTemporaryDir base;
  static std::map<int, TFilePath> made;
  auto it = made.find(subFolders);
  if (it != made.end()) return it->second;
  const QString root = base.filePath(QString("tree%1").arg(subFolders));
  for (int s = 0; s < subFolders; ++s) {
    const QString folder = QString("%1/shot%2").arg(root).arg(s, 3, 10, QChar('0'));
    QDir().mkpath(folder);
    for (int q = 0; q < kSequences; ++q)
      for (int f = 1; f <= kFrames; ++f) {
        QFile file(QString("%1/seq%2.%3.png").arg(folder).arg(q).arg(f, 4, 10, QChar('0')));
        file.open(QIODevice::WriteOnly);
      }
  }
  return made[subFolders] = TFilePath(root);
}

void BM_ScanFolders(benchmark::State &state) {
  static QTemporaryDir profile;
  static bool ready = [] {
    TEnv::setProfileDir(profile.path());
    Preferences::instance()->load();
    // A few per-format settings, as a user's preferences hold them: every
    // level is matched against them.
    Preferences *prefs = Preferences::instance();
    for (const char *pattern : {".*\\.tga", ".*\\.tif", ".*\\.psd", ".*seq9.*\\.png"}) {
      Preferences::LevelFormat format(pattern);
      format.m_pathFormat = QRegExp(pattern, Qt::CaseInsensitive);
      prefs->addLevelFormat(format);
    }
    return true;
  }();
  Q_UNUSED(ready);
  const int subFolders = int(state.range(0));
  const TFilePath root = tree(subFolders);
  double total         = 0;
  size_t levels        = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const std::vector<IoCmd::FolderLevel> found = IoCmd::scanFolderLevels(root);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
    state.SetIterationTime(ms / 1000.0);
    total += ms;
    levels = found.size();
    benchmark::DoNotOptimize(found.data());
  }
  if (levels != size_t(subFolders * kSequences)) state.SkipWithError("levels were missed");
  state.counters["scan_ms"] = total / std::max<int64_t>(1, state.iterations());
  state.counters["levels"]  = double(levels);
  state.counters["files"]   = double(subFolders * kSequences * kFrames);
}
BENCHMARK(BM_ScanFolders)->Name("ScanFolders")->Arg(100)->Arg(200)->UseManualTime()->Unit(
    benchmark::kMillisecond);

}  // namespace LoadFolderBench

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
