// Movies read as levels. BM_FirstFrame/<frames>: a new reader of a movie of
// 20,000 to 80,000 frames (64x36, one key frame) gives its frame count and its
// first frame (target under 0.5 s at 40,000, not growing with the length).
// BM_StepThrough/<frames>: every frame in order, frames_per_s flat over the
// lengths. BM_DeclaredMillionFrames: a 3GP whose tables declare a million
// frames it does not hold is refused or shown (under 1 s), with the peak
// memory of this process and of its ffmpeg children (under 150 MB).

#include "benchmain.h"
#include "benchmemory.h"

#include "../tests/platform/imageio/movietables.h"

#include "texception.h"
#include "timage.h"
#include "tiio.h"
#include "tlevelio.h"
#include "traster.h"

#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <map>

namespace {

QTemporaryDir &folder() {
  static QTemporaryDir dir;
  return dir;
}

bool ffmpeg(const QStringList &args) {
  QProcess p;
  p.start("ffmpeg", QStringList{"-nostdin", "-v", "error", "-y"} + args);
  return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The movie of that many frames, made once.
QString longMovie(int frames) {
  static std::map<int, QString> made;
  auto it = made.find(frames);
  if (it != made.end()) return it->second;
  const QString path = folder().filePath(QString("long%1.mp4").arg(frames));
  if (!ffmpeg({"-f", "lavfi", "-i", "testsrc=size=64x36:rate=25", "-frames:v",
               QString::number(frames), "-c:v", "libx264", "-preset", "ultrafast", "-g", "1000000",
               "-pix_fmt", "yuv420p", path}))
    return QString();
  return made[frames] = path;
}

// First, so that the children counted are its own and the one ffmpeg that
// made its file, not the encoders of the long movies.
void BM_DeclaredMillionFrames(benchmark::State &state) {
  initImageIo();
  const QString path = folder().filePath("million.3gp");
  if (!ffmpeg({"-f", "lavfi", "-i", "testsrc=s=176x144:r=15", "-frames:v", "30", "-c:v", "mpeg4",
               path}) ||
      !declareMillionFrames(path, true))
    return state.SkipWithError("could not make the 3GP");
  resetPeak();
  bool refused = false;
  for (auto _ : state) {
    try {
      TLevelReaderP reader{TFilePath(path)};
      reader->loadInfo();
      const TRasterImageP image = reader->getFrameReader(TFrameId(1))->load();
      if (!image) return state.SkipWithError("neither refused nor shown");
    } catch (const TException &) {
      refused = true;
    }
  }
  rusage children{};
  ::getrusage(RUSAGE_CHILDREN, &children);
  state.counters["refused"]       = refused;
  state.counters["peak_MB"]       = peakMegabytes();
  state.counters["child_peak_MB"] = double(children.ru_maxrss) / 1024;
}
BENCHMARK(BM_DeclaredMillionFrames)->Unit(benchmark::kMillisecond);

void BM_FirstFrame(benchmark::State &state) {
  initImageIo();
  const int frames   = int(state.range(0));
  const QString path = longMovie(frames);
  if (path.isEmpty()) return state.SkipWithError("ffmpeg could not make the movie");
  for (auto _ : state) {
    TLevelReaderP reader{TFilePath(path)};
    if (reader->loadInfo()->getFrameCount() != frames) return state.SkipWithError("wrong count");
    const TRasterImageP image = reader->getFrameReader(TFrameId(1))->load();
    if (!image || image->getRaster()->getLx() != 64) return state.SkipWithError("no first frame");
  }
}
BENCHMARK(BM_FirstFrame)
    ->Arg(20000)->Arg(40000)->Arg(80000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_StepThrough(benchmark::State &state) {
  initImageIo();
  const int frames   = int(state.range(0));
  const QString path = longMovie(frames);
  if (path.isEmpty()) return state.SkipWithError("ffmpeg could not make the movie");
  for (auto _ : state) {
    TLevelReaderP reader{TFilePath(path)};
    reader->loadInfo();
    for (int f = 1; f <= frames; ++f)
      if (!TRasterImageP(reader->getFrameReader(TFrameId(f))->load()))
        return state.SkipWithError("a frame is missing");
  }
  state.counters["frames_per_s"] =
      benchmark::Counter(double(frames), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_StepThrough)
    ->Arg(20000)->Arg(40000)->Arg(80000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();


}  // namespace

int main(int argc, char **argv) { return runCoreBenchmarks(argc, argv); }
