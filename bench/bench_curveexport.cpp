// The data file of a curve keyed to frame 100,000: one 12-character value a
// frame, 100,001 lines (target under 1 s).

#include "benchmain.h"
#include "curveio.h"

#include "tdoubleparam.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fstream>

namespace {

void BM_CurveExport(benchmark::State &state) {
  TDoubleParamP curve(new TDoubleParam(0));
  for (int f = 0; f <= 100000; f += 1000)
    curve->setKeyframe(TDoubleKeyframe(f, (f % 7000) * 0.25));
  QTemporaryDir dir;
  const TFilePath path(dir.filePath("curve.dat"));
  for (auto _ : state) {
    std::ofstream os(path.getQString().toStdString());
    CurveIo::writeCurveData(os, curve.getPointer(), path, "curve");
  }
  state.counters["frames"] = 100001;
}
BENCHMARK(BM_CurveExport)->Name("CurveExport")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) { return runCoreBenchmarks(argc, argv); }
