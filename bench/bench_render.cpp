// The movie renderer writing a shot to numbered PNG pictures: the scene of
// bench_preview (a 1920x1080 camera over 20 full-colour raster columns, the
// camera moving over them), 48 frames rendered on the cores the process may use and written in
// order. Reports fps, frames per second, and speedup, the fps over one
// core's: the same render on one thread with the whole process held to one
// core (the writer would otherwise encode beside it on a second one).
// RenderLongLevel renders the first rows of one column of a 600-frame
// 1920x1080 level read from its files, under a 256 MB image cache: peak_MB,
// the most resident memory of the render, stays within the budget plus
// 600 MB whatever the length.

#include "bandscene.h"
#include "benchmemory.h"
#include "benchscene.h"

#include "movierenderer.h"
#include "tcamera.h"
#include "tcores.h"
#include "tiio.h"
#include "timagecache.h"
#include "txshcell.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"
#include "trendersettings.h"
#include "txsheet.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

#ifdef __linux__
#include <sched.h>
#include <sys/types.h>
#endif

namespace RenderBench {

const int Rows = 48;
using BandScene::buildScene;

// The event loop the benchmark thread sleeps in while a render runs; the
// listeners end it at each step worth a look, and the waits check.
QEventLoop *eventLoop() {
  static auto *loop = new QEventLoop;  // outlives the application: never destroyed
  return loop;
}

template <class Until>
void waitUntil(Until until) {
  while (!until()) eventLoop()->exec();
}

struct Done final : public MovieRenderer::Listener {
  bool done = false, ok = false;
  void onSequenceCompleted(const TFilePath &, bool ok_, const QString &) override {
    done = true;
    ok   = ok_;
    eventLoop()->quit();
  }
};

// Renders the first rows of the scene to PNG in a fresh folder; the seconds
// it took, negative when the render failed. The peak of resident memory
// starts again with the render.
double renderRows(KravoScene *scene, int rows, int threads) {
  QTemporaryDir dir;
  MovieRenderer renderer(scene, TFilePath(dir.path() + "/shot..png"), threads);
  TRenderSettings rs;
  rs.m_shrinkX = rs.m_shrinkY = 1;
  renderer.setRenderSettings(rs);
  renderer.addSceneFrames(0, rows - 1, 1);
  Done done;
  renderer.addListener(&done);
  resetPeak();
  const auto start = std::chrono::steady_clock::now();
  renderer.start();
  waitUntil([&] { return done.done; });
  const double seconds = benchMsSince(start) / 1000.0;
  return done.ok ? seconds : -seconds;
}

// Renders the 48 rows; the seconds it took.
double renderOnce(int threads) {
  Tiio::defineStd();
  useBenchScene(Rows, buildScene);
  const double seconds =
      renderRows(TApp::instance()->getCurrentScene()->getScene(), Rows, threads);
  if (seconds < 0) std::fprintf(stderr, "bench_render: the render failed\n");
  return std::abs(seconds);
}

// Holds every thread of the process to the cores of mask (threads started
// later inherit their starter's).
#ifdef __linux__
void holdProcessTo(const cpu_set_t &mask) {
  for (const QString &task : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    sched_setaffinity(pid_t(task.toInt()), sizeof mask, &mask);
}
#endif

// The fps of the render on one thread and one core.
double oneCoreFps() {
#ifdef __linux__
  cpu_set_t all;
  sched_getaffinity(0, sizeof all, &all);
  cpu_set_t one;
  CPU_ZERO(&one);
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &all)) {
      CPU_SET(cpu, &one);
      break;
    }
  holdProcessTo(one);
  const double fps = Rows / renderOnce(1);
  holdProcessTo(all);
  return fps;
#else
  return Rows / renderOnce(1);
#endif
}

void BM_RenderPng(benchmark::State &state) {
  const int threads = TCores::usableCount();
  static const double oneThreadFps = oneCoreFps();
  double total = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    const double seconds = renderOnce(threads);
    state.SetIterationTime(seconds);
    total += seconds;
    frames += Rows;
  }
  const double fps          = frames / total;
  state.counters["fps"]     = fps;
  state.counters["speedup"] = fps / oneThreadFps;
  state.counters["threads"] = threads;
}
BENCHMARK(BM_RenderPng)->Name("RenderPng")->Unit(benchmark::kMillisecond)->UseManualTime()
    ->Iterations(2);

// A long render cancelled once three frames are written: the milliseconds
// from cancel() until the renderer reports the end (target under 1000).
void BM_RenderCancel(benchmark::State &state) {
  const int threads = TCores::usableCount();
  Tiio::defineStd();
  useBenchScene(300, buildScene);
  KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
  double totalMs = 0;
  int runs       = 0;
  for (auto _ : state) {
    QTemporaryDir dir;
    MovieRenderer renderer(scene, TFilePath(dir.path() + "/shot..png"), threads);
    TRenderSettings rs;
    rs.m_shrinkX = rs.m_shrinkY = 1;
    renderer.setRenderSettings(rs);
    renderer.addSceneFrames(0, 299, 1);
    struct Written final : public MovieRenderer::Listener {
      int frames = 0;
      bool done  = false;
      bool onFrameCompleted(int) override {
        eventLoop()->quit();
        return ++frames < 1000000;
      }
      void onSequenceCompleted(const TFilePath &, bool, const QString &) override {
        done = true;
        eventLoop()->quit();
      }
    } written;
    renderer.addListener(&written);
    renderer.start();
    waitUntil([&] { return written.frames >= 3 || written.done; });
    const auto start = std::chrono::steady_clock::now();
    renderer.cancel();
    waitUntil([&] { return written.done; });
    const double ms = benchMsSince(start);
    state.SetIterationTime(ms / 1000.0);
    totalMs += ms;
    ++runs;
  }
  state.counters["cancel_ms"] = runs ? totalMs / runs : 0;
}
BENCHMARK(BM_RenderCancel)->Name("RenderCancel")->Unit(benchmark::kMillisecond)->UseManualTime()
    ->Iterations(3);

const int LongFrames = 600;

// The level's frame files, made once in the benchmark's own folder.
QString longLevelPath() {
  static QTemporaryDir dir;
  static const QString path = linkedTargaLevel(dir.path(), "long", LongFrames);
  return path;
}

KravoScene *buildLongLevelScene() {
  auto *scene     = new KravoScene();
  TCamera *camera = scene->getCurrentCamera();
  camera->setSize(TDimensionD(16, 9));
  camera->setRes(TDimension(1920, 1080));
  TXshSimpleLevel *sl = scene->createNewLevel(OVL_XSHLEVEL, L"long")->getSimpleLevel();
  sl->setPath(TFilePath(longLevelPath()));
  sl->load();
  sl->getProperties()->setDpiPolicy(LevelOptions::DP_CustomDpi);
  sl->getProperties()->setDpi(120);
  const std::vector<TFrameId> fids = sl->getFids();
  for (int r = 0; r < int(fids.size()); ++r)
    scene->getXsheet()->setCell(r, 0, TXshCell(sl, fids[size_t(r)]));
  return scene;
}

void BM_RenderLongLevel(benchmark::State &state) {
  const int rows      = int(state.range(0));
  const int threads   = TCores::usableCount();
  const qint64 budget = qint64(256) << 20;
  Tiio::defineStd();
  if (longLevelPath().isEmpty()) {
    state.SkipWithError("the level's files could not be made");
    return;
  }
  TImageCache *cache       = TImageCache::instance();
  const qint64 savedBudget = cache->getBudget();
  double peak = 0, total = 0;
  for (auto _ : state) {
    std::unique_ptr<KravoScene> scene(buildLongLevelScene());
    // After the scene: its first making reads the preferences, which set
    // the budget the user chose.
    cache->setBudget(budget);
    double seconds = renderRows(scene.get(), rows, threads);
    peak           = std::max(peak, peakMegabytes());
    if (seconds < 0) state.SkipWithError("the render failed");
    seconds = std::abs(seconds);
    state.SetIterationTime(seconds);
    total += seconds;
  }
  cache->setBudget(savedBudget);
  state.counters["peak_MB"]   = peak;
  state.counters["budget_MB"] = double(budget >> 20);
  state.counters["fps"]       = total > 0 ? rows * double(state.iterations()) / total : 0;
  state.counters["threads"]   = threads;
}
BENCHMARK(BM_RenderLongLevel)->Arg(200)->Arg(600)
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace RenderBench

int main(int argc, char **argv) { return runBenchScene(argc, argv); }
