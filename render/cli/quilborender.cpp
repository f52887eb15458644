// quilbo-render: renders a scene file without a window, as batch tasks do,
// or cleans up its scanned levels.
//
//   quilbo-render [-o <output>] [-range <first> <last>] [-step <n>]
//                 [-shrink <n>] [-chunk] [-frames] [--] <scene>
//   quilbo-render -cleanup [-range <first> <last>] [--] <scene>
//
// Frames are numbered from 1. With -chunk the range is one of several that
// other renderers write into the same folder: an output that chunks cannot
// make together (a movie, a clapperboard) is refused. With -frames nothing
// is rendered: "frames <first> <last> <step>" tells which frames would be.
// A cleanup cleans the drawings exposed in the
// range (the whole scene without one) into their cleaned levels, as the
// Cleanup dialog's Cleanup All does, and saves the scene, whose levels then
// name the cleaned files. Progress goes to the standard output, one line
// "progress <done>/<total>" per frame written or cleaned; errors and notes
// to the standard error.
// Exit status: 0 done, 1 failed, 2 cancelled (SIGINT or SIGTERM). A stop
// that comes once the pictures are being moved in is too late: done.

#include "kravofolder.h"
#include "kravoscene.h"
#include "movierenderer.h"
#include "moviewriter.h"
#include "preferences.h"
#include "renderbudget.h"
#include "replacingfile.h"
#include "scenecleanupper.h"
#include "tcores.h"
#include "tenv.h"
#include "texception.h"
#include "timagecache.h"
#include "tiio.h"
#include "tmemory.h"
#include "tmessagerepository.h"
#include "toutputproperties.h"
#include "trendersettings.h"
#include "tsceneproperties.h"
#include "tsoundio.h"
#include "tsystem.h"
#include "tthread.h"
#include "txsheet.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QSocketNotifier>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

enum ExitCode { ExitDone = 0, ExitFailed = 1, ExitCancelled = 2 };

// The signal handler only writes to this pipe, which the render's event loop
// reads, and sets the flag, which a cleanup reads between frames.
int g_signalPipe[2] = {-1, -1};
std::atomic<bool> g_stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler sets the flag");

extern "C" void quilboRenderOnSignal(int) {
  g_stopRequested.store(true);
  const char byte = 1;
  const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
  (void)written;
}

// For tests that end a render at a step of putting its pictures in place:
// QUILBO_RENDER_TEST_SIGNAL="KILL rename 3" raises SIGKILL the third time a
// picture is moved in ("TERM" raises SIGTERM).
int g_testSignal = 0;
QByteArray g_testStep;
std::atomic<int> g_testCountdown{0};

void setTestSignal() {
  const QList<QByteArray> words = qgetenv("QUILBO_RENDER_TEST_SIGNAL").split(' ');
  if (words.size() != 3) return;
  g_testSignal    = words[0] == "KILL" ? SIGKILL : words[0] == "TERM" ? SIGTERM : 0;
  g_testStep      = words[1];
  g_testCountdown = words[2].toInt();
  if (g_testSignal == 0 || g_testCountdown <= 0) return;
  ReplacingLevel::setStepHook([](const char *step) {
    if (g_testStep == step && --g_testCountdown == 0) ::raise(g_testSignal);
  });
}

void printError(const QString &text) {
  std::fprintf(stderr, "quilbo-render: %s\n", text.toLocal8Bit().constData());
  std::fflush(stderr);
}

void printUsage() {
  std::fprintf(stderr,
               "usage: quilbo-render [-o <output>] [-range <first> <last>] [-step <n>]\n"
               "                     [-shrink <n>] [-cache <MB>] [-chunk] [-frames] [--] <scene>\n"
               "       quilbo-render -cleanup [-range <first> <last>] [--] <scene>\n");
}

struct Options {
  QString output;
  int first = 0, last = 0;  // 1-based; 0: the output settings' range
  int step = 0, shrink = 0;  // 0: the output settings'
  int cacheMB = 0;           // 0: the image cache's default, from the machine's memory
  bool cleanup = false;
  bool chunk = false, frames = false;
  bool renderOnly = false;  // an option that means nothing to a cleanup was given
  QString scene;
};

bool parsePositive(const QString &text, int &value) {
  bool ok = false;
  value   = text.toInt(&ok);
  return ok && value > 0;
}

bool parseArguments(const QStringList &args, Options &o) {
  bool options = true;
  for (int i = 1; i < args.size(); ++i) {
    const QString &a = args[i];
    auto next        = [&](QString &value) {
      if (i + 1 >= args.size()) return false;
      value = args[++i];
      return true;
    };
    QString v1, v2;
    if (options && a == "--") {
      options = false;
    } else if (options && a == "-o") {
      if (!next(o.output) || o.output.isEmpty()) return false;
      o.renderOnly = true;
    } else if (options && a == "-range") {
      if (!next(v1) || !next(v2) || !parsePositive(v1, o.first) || !parsePositive(v2, o.last) ||
          o.last < o.first)
        return false;
    } else if (options && a == "-step") {
      if (!next(v1) || !parsePositive(v1, o.step)) return false;
      o.renderOnly = true;
    } else if (options && a == "-shrink") {
      if (!next(v1) || !parsePositive(v1, o.shrink)) return false;
      o.renderOnly = true;
    } else if (options && a == "-cache") {
      if (!next(v1) || !parsePositive(v1, o.cacheMB)) return false;
    } else if (options && a == "-cleanup") {
      o.cleanup = true;
    } else if (options && a == "-chunk") {
      o.chunk      = true;
      o.renderOnly = true;
    } else if (options && a == "-frames") {
      o.frames     = true;
      o.renderOnly = true;
    } else if (options && a.startsWith('-') && a.size() > 1) {
      return false;
    } else {
      if (!o.scene.isEmpty()) return false;
      o.scene = a;
    }
  }
  return !o.scene.isEmpty() && !(o.cleanup && o.renderOnly);
}

class Progress final : public MovieRenderer::Listener {
public:
  int m_done = 0, m_total = 0;
  bool m_finished = false, m_ok = false;
  QString m_error;

  bool onFrameCompleted(int) override {
    std::printf("progress %d/%d\n", ++m_done, m_total);
    std::fflush(stdout);
    return true;
  }
  void onFrameFailed(int frame, const QString &error) override {
    printError(frame >= 0 ? QString("frame %1: %2").arg(frame + 1).arg(error) : error);
  }
  void onSequenceCompleted(const TFilePath &, bool ok, const QString &error) override {
    m_finished = true;
    m_ok       = ok;
    m_error    = error;
    QCoreApplication::exit(0);
  }
};

// The rows of a 1-based range option, clipped to the scene's last frame;
// false, said, when the range starts after it.
bool sceneRows(const Options &o, int frameCount, int &r0, int &r1) {
  r0 = 0;
  r1 = frameCount - 1;
  if (o.first <= 0) return true;
  // Frames past the scene's end are nothing to work on: the range stops at
  // its last frame, and a range wholly past it is refused.
  if (o.first > frameCount) {
    printError(QString("The range %1-%2 starts after the scene's last frame (%3).")
                   .arg(o.first)
                   .arg(o.last)
                   .arg(frameCount));
    return false;
  }
  r0 = o.first - 1;
  r1 = std::min(o.last, frameCount) - 1;
  return true;
}

int runCleanup(KravoScene &scene, const Options &o) {
  int r0 = 0, r1 = -1;
  if (!sceneRows(o, scene.getFrameCount(), r0, r1)) return ExitFailed;
  SceneCleanupper cleanupper(&scene, TCores::usableCount());
  cleanupper.buildList(r0, r1);
  QString error;
  if (cleanupper.frameCount() == 0) {
    printError("It is not possible to cleanup: the cleanup list is empty.");
    return ExitFailed;
  }
  if (!cleanupper.analyze(&error)) {
    printError(error);
    return ExitFailed;
  }
  const SceneCleanupper::Result result = cleanupper.run(
      [](int done, int total) {
        std::printf("progress %d/%d\n", done, total);
        std::fflush(stdout);
      },
      &g_stopRequested, &error);
  for (const QString &note : cleanupper.warnings()) printError("warning: " + note);
  if (result == SceneCleanupper::Cancelled) {
    printError("Cancelled.");
    return ExitCancelled;
  }
  if (result == SceneCleanupper::Failed) {
    printError(error);
    return ExitFailed;
  }
  // The levels now name their cleaned files and keep their scans, as a
  // save after Cleanup All leaves them.
  try {
    scene.save(scene.getScenePath());
  } catch (const TException &e) {
    printError(QString("The scene %1 could not be saved: %2")
                   .arg(scene.getScenePath().getQString(),
                        QString::fromStdWString(e.getMessage())));
    return ExitFailed;
  }
  return ExitDone;
}

}  // namespace

int main(int argc, char *argv[]) {
  // Batch tasks have no screen; a run by hand without one should work too.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");

  Options o;
  if (!parseArguments(app.arguments(), o)) {
    printUsage();
    return ExitFailed;
  }
  // From here on a stop request waits in the pipe until the render can be
  // cancelled: nothing is written after it.
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0) {
    printError("Cannot set up the signal handling.");
    return ExitFailed;
  }
  struct sigaction action = {};
  action.sa_handler       = quilboRenderOnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);

  TEnv::setApplicationFileName(argv[0]);
  TEnv::setRootVarName("QUILBOROOT");
  TEnv::setSystemVarPrefix("QUILBO");
  // A cleanup merges the shipped default cleanup palette, also on a profile
  // the program has never started in.
  for (const QString &problem : TEnv::installShippedFiles()) printError(problem);
  TThread::init();
  Tiio::defineStd();
  initImageIo(false);
  initSoundIo();
  // The user's preferences set the units that expression curves read, as
  // in the program; what the scene's curves cannot compute is told here.
  Preferences::instance();
  // A node's own memory sizes the cache (its cgroup's limit as well as the
  // machine's), not the preference of the machine the scene was made on.
  // Tests point QUILBO_RENDER_TEST_SYSTEM_ROOT at a copy of /proc and
  // /sys/fs/cgroup that sets a limit.
  const QString systemRoot = qEnvironmentVariableIsEmpty("QUILBO_RENDER_TEST_SYSTEM_ROOT")
                                 ? QStringLiteral("/")
                                 : qEnvironmentVariable("QUILBO_RENDER_TEST_SYSTEM_ROOT");
  const qint64 usableMemory = TMemory::usableBytes(systemRoot);
  TImageCache::instance()->setBudget(o.cacheMB > 0 ? qint64(o.cacheMB) << 20
                                                   : TMemory::budgetBeside(usableMemory, 0));
  {
    TFilePath cacheRoot = KravoFolder::getCacheRootFolder();
    if (cacheRoot.isEmpty() && !TEnv::getStuffDir().isEmpty())
      cacheRoot = TEnv::getStuffDir() + "cache";
    TImageCache::instance()->setRootDir(cacheRoot);
  }
  struct ClearCacheOnExit {
    ~ClearCacheOnExit() { TImageCache::instance()->clear(true); }
  } clearCacheOnExit;
  // What an earlier render, killed, left half done is finished first.
  MovieRenderer::openJournal(MovieRenderer::defaultJournalFolder());
  setTestSignal();
  QObject::connect(TMessageRepository::instance(), &TMessageRepository::messageReceived,
                   [](int type, const QString &message) {
                     if (type != TMessageRepository::Info) printError(message);
                   });

  const QFileInfo sceneInfo(o.scene);
  if (!sceneInfo.isFile()) {
    printError(QString("The scene %1 does not exist.").arg(o.scene));
    return ExitFailed;
  }
  KravoScene scene;
  try {
    scene.load(TFilePath(sceneInfo.absoluteFilePath()), false);
  } catch (const TException &e) {
    printError(QString("The scene %1 could not be read: %2")
                   .arg(o.scene, QString::fromStdWString(e.getMessage())));
    return ExitFailed;
  }
  if (o.cleanup) return runCleanup(scene, o);

  TOutputProperties op = *scene.getProperties()->getOutputProperties();
  if (!o.output.isEmpty()) {
    // Aliases ("+outputs/...", "$scenefolder/...") are the scene's; any other
    // relative path is taken from where the program was started.
    const bool alias = o.output.startsWith('+') || o.output.startsWith('$');
    op.setPath(TFilePath(alias ? o.output : QFileInfo(o.output).absoluteFilePath()));
  }
  if (o.shrink > 0) op.setShrink(o.shrink);

  int r0 = 0, r1 = -1, step = 1;
  if (!op.getRange(r0, r1, step) || r1 < r0) {
    r0 = 0;
    r1 = scene.getFrameCount() - 1;
  }
  if (o.first > 0 && !sceneRows(o, scene.getFrameCount(), r0, r1)) return ExitFailed;
  if (o.step > 0) step = o.step;
  if (r1 < r0) {
    printError("The scene has no frames to render.");
    return ExitFailed;
  }

  const TFilePath outputPath = getSceneOutputPath(&scene, op);
  if (o.chunk && MovieLevelWriter::isMovieExtension(outputPath.getType())) {
    printError("A movie cannot be rendered in chunks: their movies could not be joined into "
               "one. Render the chunks as numbered pictures, or the movie on one machine.");
    return ExitFailed;
  }
  if (o.chunk && op.getBoardSettings()->m_active && op.getBoardSettings()->m_duration > 0) {
    printError("A clapperboard cannot be rendered in chunks: each chunk would draw it over "
               "frames of another. Turn it off, or render on one machine.");
    return ExitFailed;
  }
  if (o.frames) {
    std::printf("frames %d %d %d\n", r0 + 1, r1 + 1, step);
    return ExitDone;
  }
  TRenderSettings rs         = op.getRenderSettings();
  rs.m_shrinkX = rs.m_shrinkY = op.getShrink();

  const int threads = TCores::usableCount();
  // The frames in flight take their memory first.
  if (o.cacheMB <= 0)
    TImageCache::instance()->setBudget(
        renderCacheBudget(scene.getXsheet(), op.getShrink(), rs.m_bpp, threads, usableMemory));
  MovieRenderer renderer(&scene, outputPath, threads);
  renderer.setRenderSettings(rs);
  renderer.setOutputProperties(op);
  renderer.enableSound(true);
  renderer.addSceneFrames(r0, r1, step);

  Progress progress;
  progress.m_total = renderer.getFrameCount();
  renderer.addListener(&progress);

  bool cancelled = false;
  QSocketNotifier notifier(g_signalPipe[0], QSocketNotifier::Read);
  QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
    char byte;
    const ssize_t got = ::read(g_signalPipe[0], &byte, 1);
    (void)got;
    if (cancelled) return;
    cancelled = true;
    renderer.cancel();
  });
  char pending;
  if (::recv(g_signalPipe[0], &pending, 1, MSG_PEEK | MSG_DONTWAIT) == 1) {
    printError("Cancelled.");
    return ExitCancelled;
  }
  renderer.start();
  if (!progress.m_finished) app.exec();
  notifier.setEnabled(false);

  if (progress.m_ok) return ExitDone;
  if (cancelled && progress.m_error.isEmpty()) {
    printError("Cancelled.");
    return ExitCancelled;
  }
  printError(progress.m_error.isEmpty() ? QString("The render stopped.") : progress.m_error);
  return ExitFailed;
}
