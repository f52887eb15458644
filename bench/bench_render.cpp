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
// RenderScene renders a shot as a user has it: a 1920x1080 PNG sequence of
// ffmpeg's test pattern under a PNG drawing level (transparent, drawn
// shapes, exposed on twos), to MP4 and to PNG as quilbo-render does; ffmpeg's
// own overlay of the same two sequences to H.264 in the same run is the
// yardstick of the MP4 render.

#include "bandscene.h"
#include "benchmemory.h"
#include "benchscene.h"

#include "ffmpegprocess.h"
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

#include "toutputproperties.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QThreadPool>
#include <QTemporaryDir>

#include <atomic>
#include <cmath>
#include <map>
#include <memory>

#include <sys/resource.h>
#include <sys/time.h>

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

// The scene's pictures for a render of `frames` rows, made once per count
// in the benchmark's own folder: test.0001.png... (ffmpeg's test pattern)
// and pose.0001.png... for every second row (shapes on a transparent
// ground). Empty when ffmpeg could not make them.
QString sceneFolder(int frames) {
  static QTemporaryDir root;
  static std::map<int, QString> made;
  auto it = made.find(frames);
  if (it != made.end()) return it->second;
  const QString folder = root.path() + QString("/frames%1").arg(frames);
  QDir().mkpath(folder);
  QProcess ffmpeg;
  ffmpeg.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  ffmpeg.start("ffmpeg", {"-hide_banner", "-v", "error", "-y", "-f", "lavfi", "-i",
                          "testsrc=size=1920x1080:rate=24", "-frames:v", QString::number(frames),
                          folder + "/test.%04d.png"});
  QString result = ffmpeg.waitForFinished(-1) && ffmpeg.exitStatus() == QProcess::NormalExit &&
                           ffmpeg.exitCode() == 0
                       ? folder
                       : QString();
  // The drawings: strokes and fills that move from pose to pose.
  std::atomic<int> failed{0};
  QThreadPool pool;
  for (int i = 0; i < (frames + 1) / 2; ++i)
    pool.start([i, folder, &failed] {
      QImage pose(1920, 1080, QImage::Format_ARGB32);
      pose.fill(Qt::transparent);
      QPainter p(&pose);
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(QPen(Qt::black, 6));
      p.setBrush(QColor(230, 60, 40));
      p.drawEllipse(QPointF(400 + 8 * i, 500 - 2 * i), 180, 220);
      p.setBrush(QColor(40, 90, 220, 200));
      p.drawRect(QRectF(1100, 100 + 5 * i, 220, 480));
      p.setPen(QPen(QColor(20, 20, 20), 10, Qt::SolidLine, Qt::RoundCap));
      for (int k = 0; k < 12; ++k)
        p.drawLine(QPointF(1500 + 20 * k, 900), QPointF(1450 + 25 * k + 3 * i, 650 - 10 * k));
      p.end();
      if (!pose.save(folder + QString("/pose.%1.png").arg(i + 1, 4, 10, QChar('0')), "PNG"))
        ++failed;
    });
  pool.waitForDone();
  if (failed) result.clear();
  made[frames] = result;
  return result;
}

TXshSimpleLevel *sceneLevel(KravoScene *scene, const std::wstring &name, const QString &path) {
  TXshSimpleLevel *sl = scene->createNewLevel(OVL_XSHLEVEL, name)->getSimpleLevel();
  sl->setPath(TFilePath(path));
  sl->load();
  // The camera's 16 x 9 inches at 1920 x 1080: one picture pixel per camera pixel.
  sl->getProperties()->setDpiPolicy(LevelOptions::DP_CustomDpi);
  sl->getProperties()->setDpi(120);
  return sl;
}

KravoScene *buildOverlayScene(const QString &folder, int frames) {
  auto *scene     = new KravoScene();
  TCamera *camera = scene->getCurrentCamera();
  camera->setSize(TDimensionD(16, 9));
  camera->setRes(TDimension(1920, 1080));
  TXshSimpleLevel *test = sceneLevel(scene, L"test", folder + "/test..png");
  TXshSimpleLevel *pose = sceneLevel(scene, L"pose", folder + "/pose..png");
  const std::vector<TFrameId> tests = test->getFids(), poses = pose->getFids();
  for (int r = 0; r < frames && r < int(tests.size()); ++r) {
    scene->getXsheet()->setCell(r, 0, TXshCell(test, tests[size_t(r)]));
    if (r / 2 < int(poses.size()))
      scene->getXsheet()->setCell(r, 1, TXshCell(pose, poses[size_t(r / 2)]));
  }
  return scene;
}

// Seconds of processor time this process and its waited-for children spent
// in user space and in the kernel.
struct CpuTimes {
  double user = 0, system = 0;
  static double seconds(const timeval &t) { return double(t.tv_sec) + t.tv_usec / 1e6; }
  static CpuTimes now() {
    rusage self{}, children{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    return {seconds(self.ru_utime) + seconds(children.ru_utime),
            seconds(self.ru_stime) + seconds(children.ru_stime)};
  }
};

// ffmpeg laying the pose sequence over the test one, to H.264: the seconds.
double ffmpegOverlaySeconds(const QString &folder, int frames) {
  QProcess ffmpeg;
  ffmpeg.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QElapsedTimer clock;
  clock.start();
  ffmpeg.start("ffmpeg", {"-hide_banner", "-v", "error", "-y", "-i", folder + "/test.%04d.png",
                          "-i", folder + "/pose.%04d.png", "-filter_complex", "overlay",
                          "-frames:v", QString::number(frames), "-c:v", "libx264",
                          QDir(folder).filePath("yardstick.mp4")});
  const bool ok = ffmpeg.waitForFinished(-1) && ffmpeg.exitStatus() == QProcess::NormalExit &&
                  ffmpeg.exitCode() == 0;
  const double seconds = clock.nsecsElapsed() / 1e9;
  QFile::remove(QDir(folder).filePath("yardstick.mp4"));
  return ok ? seconds : -1;
}

// The scene rendered as quilbo-render renders it: the output properties'
// settings, on the cores the process may use, with the cache budget a node
// gets by default.
void BM_RenderScene(benchmark::State &state) {
  const int frames  = int(state.range(0));
  const bool movie  = state.range(1) != 0;
  const int threads = TCores::usableCount();
  Tiio::defineStd();
  const QString folder = sceneFolder(frames);
  if (folder.isEmpty()) {
    state.SkipWithError("ffmpeg could not make the scene's pictures");
    return;
  }
  TImageCache *cache       = TImageCache::instance();
  const qint64 savedBudget = cache->getBudget();
  double total = 0, yardstick = 0, user = 0, system = 0, peak = 0;
  for (auto _ : state) {
    if (movie) {
      const double seconds = ffmpegOverlaySeconds(folder, frames);
      if (seconds < 0) {
        state.SkipWithError("ffmpeg's overlay failed");
        break;
      }
      yardstick += seconds;
    }
    std::unique_ptr<KravoScene> scene(buildOverlayScene(folder, frames));
    // After the scene, whose first making reads the preferences: the
    // preference "multi-thread FFmpeg" (off, the encoder takes one core).
    FfmpegProcess::setMultiThread(state.range(2) != 0);
    cache->setBudget(TImageCache::defaultBudget());
    QTemporaryDir out;
    const TFilePath path(out.path() + (movie ? "/shot.mp4" : "/shot..png"));
    MovieRenderer renderer(scene.get(), path, threads);
    TOutputProperties op;
    op.setFrameRate(24);
    TRenderSettings rs = op.getRenderSettings();
    rs.m_shrinkX = rs.m_shrinkY = 1;
    renderer.setRenderSettings(rs);
    renderer.setOutputProperties(op);
    renderer.enableSound(true);
    renderer.addSceneFrames(0, frames - 1, 1);
    Done done;
    renderer.addListener(&done);
    resetPeak();
    const CpuTimes before = CpuTimes::now();
    const auto start      = std::chrono::steady_clock::now();
    renderer.start();
    waitUntil([&] { return done.done; });
    const double seconds = benchMsSince(start) / 1000.0;
    const CpuTimes after = CpuTimes::now();
    peak = std::max(peak, peakMegabytes());
    if (!done.ok) {
      state.SkipWithError("the render failed");
      break;
    }
    state.SetIterationTime(seconds);
    total += seconds;
    user += after.user - before.user;
    system += after.system - before.system;
    cache->clear(true);
  }
  cache->setBudget(savedBudget);
  state.counters["fps"]          = total > 0 ? frames * double(state.iterations()) / total : 0;
  state.counters["system_share"] = user + system > 0 ? system / (user + system) : 0;
  state.counters["cpu_s"]        = state.iterations() ? (user + system) / state.iterations() : 0;
  state.counters["peak_MB"]      = peak;
  state.counters["budget_MB"]    = double(TImageCache::defaultBudget() >> 20);
  state.counters["threads"]      = threads;
  if (movie) {
    state.counters["ffmpeg_s"]       = state.iterations() ? yardstick / state.iterations() : 0;
    state.counters["ffmpeg_ratio"]   = yardstick > 0 ? total / yardstick : 0;
  }
}
BENCHMARK(BM_RenderScene)->Name("RenderScene")->ArgNames({"frames", "mp4", "ffmpegThreads"})
    ->Args({240, 1, 1})->Args({240, 1, 0})->Args({240, 0, 0})->Args({24, 1, 1})->Args({24, 0, 0})
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace RenderBench

int main(int argc, char **argv) { return runBenchScene(argc, argv); }
