// Small files that declare huge things: each must load or be refused within
// 1 s and 100 MB. Load time of each, and its peak memory measured in a fresh
// child process (this program run with --peak <kind> <file>): "peak_MB".
// A valid scene of a million cells (200 columns of 5,000 rows) is measured
// the same way, so a limit that costs valid scenes shows.
//
// The scene and old raster files are the ones kept with the fuzz inputs; the
// room and command bar files are written here.

#include "commandbar.h"
#include "commandcatalogue.h"
#include "kravoscene.h"
#include "oldkravoio.h"
#include "preferences.h"
#include "resources.h"
#include "room.h"
#include "tenv.h"
#include "texception.h"
#include "txsheet.h"
#include "txshcellcolumn.h"
#include "txshleveltypes.h"

#include <QActionGroup>
#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <random>

namespace {

QTemporaryDir &folder() {
  static QTemporaryDir dir;
  return dir;
}

QString kept(const char *name) { return QStringLiteral(QUILBO_FUZZ_INPUTS "/") + name; }

QString written(const char *name, const QByteArray &bytes) {
  const QString path = folder().filePath(name);
  QFile file(path);
  if (!QFile::exists(path) && file.open(QIODevice::WriteOnly)) file.write(bytes);
  return path;
}

QString roomFile() {
  QByteArray text = "[room]\nname=Timing\nhierarchy=\"-1 0 0 \"\n";
  for (int i = 0; i < 5000; ++i) text += "g" + QByteArray::number(i) + "\\x=1\n";
  return written("room.ini", text);
}

QString barFile(const char *name, const char *entry, int count) {
  return written(name, "<?xml version=\"1.0\"?>\n<commandbar>" + QByteArray(entry).repeated(count) +
                           "</commandbar>\n");
}

QString validScene() {
  const QString path = folder().filePath("valid.zmr");
  if (QFile::exists(path)) return path;
  std::mt19937 random(1234);
  std::uniform_int_distribution<int> hold(1, 8);
  KravoScene scene;
  TXsheet *xsh = scene.getTopXsheet();
  for (int c = 0; c < 200; ++c) {
    TXshLevel *level = scene.createNewLevel(PLI_XSHLEVEL, L"L" + std::to_wstring(c));
    TXshCellColumn *column = xsh->touchColumn(c, TXshColumn::eLevelType)->getCellColumn();
    int frame = 1;
    for (int r = 0; r < 5000;) {
      const int length = hold(random);
      const TXshCell cell(level, TFrameId(frame++));
      for (int k = 0; k < length && r < 5000; ++k, ++r) column->setCell(r, cell);
    }
  }
  scene.save(TFilePath(path));
  return path;
}

// The commands the bars name, defined once.
void defineCommands() {
  static bool done = false;
  if (done) return;
  done = true;
  TEnv::setArgPathValue(TEnv::getRootVarName(), folder().filePath("stuff").toStdString());
  TEnv::setProfileDir(folder().filePath("profile"));
  Preferences::instance()->load();
  initQuilboResources();
  static QWidget owner;
  defineAllCommands(&owner, new QActionGroup(&owner));
}

// Loads the file as its kind; false when it was refused.
bool load(const QString &kind, const QString &path) {
  try {
    if (kind == "scene") {
      KravoScene scene;
      scene.load(TFilePath(path));
      benchmark::DoNotOptimize(scene.getFrameCount());
    } else if (kind == "oldkravo") {
      TSmartPointerT<TLevelReaderOldKravo> reader(new TLevelReaderOldKravo(TFilePath(path)));
      const TLevelP level = reader->loadInfo();
      for (const auto &item : *level) benchmark::DoNotOptimize(reader->loadFrame(item.first));
    } else if (kind == "room") {
      Room room;
      return room.load(TFilePath(path));
    } else if (kind == "bar") {
      defineCommands();
      CommandBar bar;
      return CommandBar::readBarFile(&bar, TFilePath(path));
    }
  } catch (const TException &) {
    return false;
  }
  return true;
}

double childPeakMegabytes(const QString &kind, const QString &path) {
  QProcess child;
  child.start(QCoreApplication::applicationFilePath(), {"--peak", kind, path});
  if (!child.waitForFinished(600000) || child.exitCode() != 0) return -1;
  return child.readAllStandardOutput().trimmed().toDouble() / 1024.0;
}

void measure(benchmark::State &state, const QString &kind, const QString &path) {
  bool loaded = false;
  for (auto _ : state) loaded = load(kind, path);
  state.counters["loaded"]  = loaded;
  state.counters["peak_MB"] = childPeakMegabytes(kind, path);
  state.counters["file_KB"] = QFileInfo(path).size() / 1024.0;
}

void BM_SceneCellsFarApart(benchmark::State &state) {
  measure(state, "scene", kept("scene/cells_far_apart.zmr"));
}
void BM_SceneTextFramesFar(benchmark::State &state) {
  measure(state, "scene", kept("scene/text_frames_far.zmr"));
}
void BM_SceneSubsheetsFarColumns(benchmark::State &state) {
  measure(state, "scene", kept("scene/subsheets_far_columns.zmr"));
}
void BM_RoomUnusableGroups(benchmark::State &state) { measure(state, "room", roomFile()); }
void BM_CommandBarSeparators(benchmark::State &state) {
  measure(state, "bar", barFile("separators.xml", "<separator/>", 200000));
}
void BM_CommandBarRepeats(benchmark::State &state) {
  measure(state, "bar", barFile("repeats.xml", "<command>MI_Cut</command>", 1000000));
}
void BM_OldRasterLargeLevel(benchmark::State &state) {
  measure(state, "oldkravo", kept("oldkravo/large_level_small_file.kvx"));
}
void BM_ValidMillionCellScene(benchmark::State &state) {
  measure(state, "scene", validScene());
}

BENCHMARK(BM_SceneCellsFarApart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneTextFramesFar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneSubsheetsFarColumns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoomUnusableGroups)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommandBarSeparators)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommandBarRepeats)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OldRasterLargeLevel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ValidMillionCellScene)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // The warnings of refused files, once per iteration, would hide the figures.
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
  if (argc == 4 && std::strcmp(argv[1], "--peak") == 0) {
    load(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%ld\n", usage.ru_maxrss);  // kilobytes on Linux
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
