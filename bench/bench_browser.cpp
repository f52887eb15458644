// The file browser on a folder of 10,000 small files and a 5,000-frame
// sequence, offscreen in a 1200 x 800 browser. BM_ListFolder: setFolder
// (forced) and the first paint of the table (list_ms; item information is
// read for the painted items only). BM_ScrollRepaint/1 (table) and /2
// (thumbnails): one scroll step and the repaint of the visible items
// (repaint_ms); thumbnails are asked for the visible items only and made off
// the GUI thread.

#include "filebrowser.h"
#include "rkitemview.h"

#include "preferences.h"
#include "tapp.h"
#include "tenv.h"
#include "tproject.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace BrowserBench {

const int kFiles  = 10000;
const int kFrames = 5000;

QTemporaryDir &home() {
  static QTemporaryDir dir;
  return dir;
}

// The folder, made once: small files of a listed type and one sequence.
TFilePath folder() {
  static const TFilePath made = [] {
    const QString path = home().filePath("files/big");
    QDir().mkpath(path);
    for (int i = 0; i < kFiles; ++i) {
      QFile file(QString("%1/path%2.mpath").arg(path).arg(i, 5, 10, QChar('0')));
      if (file.open(QIODevice::WriteOnly)) file.write("m");
    }
    for (int f = 1; f <= kFrames; ++f) {
      QFile file(QString("%1/run.%2.png").arg(path).arg(f, 4, 10, QChar('0')));
      if (file.open(QIODevice::WriteOnly)) file.write("p");
    }
    return TFilePath(path);
  }();
  return made;
}

double msSince(const std::chrono::steady_clock::time_point &start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

struct Browser {
  std::unique_ptr<FileBrowser> browser;
  RkItemViewer *viewer = nullptr;
  QImage image;
  Browser() : browser(new FileBrowser(nullptr, Qt::WindowFlags(), true, true)) {
    browser->resize(1200, 800);
    browser->show();
    viewer = browser->getItemViewer();
    QApplication::processEvents();
    image = QImage(viewer->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  }
  // Paints what the viewer shows now, as a repaint of its viewport does.
  void paintVisible() {
    const QRect visible(QPoint(0, viewer->verticalScrollBar()->value()),
                        viewer->viewport()->size());
    viewer->getPanel()->render(&image, QPoint(), QRegion(visible));
  }
};

}  // namespace BrowserBench

static void BM_ListFolder(benchmark::State &state) {
  using namespace BrowserBench;
  const TFilePath path = folder();
  Browser b;
  b.viewer->getPanel()->setTableView();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    b.browser->setFolder(path, false, true, false);
    b.paintVisible();
    const double ms = msSince(start);
    state.SetIterationTime(ms / 1000.0);
    state.counters["list_ms"] = ms;
  }
  state.counters["items"] = double(b.browser->getItemCount());
}
BENCHMARK(BM_ListFolder)->UseManualTime()->Unit(benchmark::kMillisecond);

static void BM_ScrollRepaint(benchmark::State &state) {
  using namespace BrowserBench;
  const TFilePath path = folder();
  Browser b;
  if (state.range(0) == 2)
    b.viewer->getPanel()->setThumbnailsView();
  else
    b.viewer->getPanel()->setTableView();
  b.browser->setFolder(path, false, true, false);
  b.paintVisible();
  QApplication::processEvents();
  QScrollBar *bar = b.viewer->verticalScrollBar();
  const int step  = std::max(1, bar->singleStep());
  double sum = 0, worst = 0;
  int count = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    bar->setValue(bar->value() + step >= bar->maximum() ? 0 : bar->value() + step);
    b.paintVisible();
    const double ms = msSince(start);
    state.SetIterationTime(ms / 1000.0);
    sum += ms;
    worst = std::max(worst, ms);
    ++count;
    // Icons made off the GUI thread arrive between repaints (not timed).
    QApplication::processEvents();
  }
  if (count) {
    state.counters["repaint_ms"] = sum / count;
    state.counters["max_ms"]     = worst;
  }
}
BENCHMARK(BM_ScrollRepaint)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond);

// A temporary home for the run (the user's own folders and settings are
// never read or written) with the program's folders and a sandbox project.
int main(int argc, char **argv) {
  using namespace BrowserBench;
  const QString h = home().path();
  qputenv("HOME", h.toLocal8Bit());
  for (const char *var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
    qputenv(var, (h + "/" + var).toLocal8Bit());
  for (const char *sub : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "stuff/config"})
    QDir().mkpath(h + "/" + sub);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  TEnv::setArgPathValue("QUILBOROOT", (h + "/stuff").toStdString());
  TEnv::setArgPathValue("PROFILES", (h + "/profiles").toStdString());
  TEnv::setProfileDir(h + "/profile");
  Preferences::instance()->load();
  if (TProjectManager::instance()->createSandboxIfNeeded())
    TProjectManager::instance()->setCurrentProjectPath(
        TFilePath(h + "/stuff/projects/sandbox/sandbox.zmrproject"));
  TApp::instance()->init();

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
