// Curves whose segments compute their values.
// - BM_ExpressionCurve: a stage object's X curve of 10,000 frames whose one
//   expression segment reads frame, a function and another column's curve,
//   evaluated at every frame (target under 50 ms).

#include "tdoubleparam.h"
#include "tstageobject.h"
#include "tstageobjectid.h"
#include "txsheet.h"

#include <benchmark/benchmark.h>

namespace {

void BM_ExpressionCurve(benchmark::State &state) {
  const int frames = 10000;
  TXsheetP xsh(new TXsheet());
  TDoubleParam *other = xsh->getStageObject(TStageObjectId::ColumnId(1))->getParam(TStageObject::T_Y);
  other->setValue(0, 0);
  other->setValue(frames, 100);
  TDoubleKeyframe start(0, 0), end(frames, 0);
  start.m_type           = TDoubleKeyframe::Expression;
  start.m_expressionText = "frame * 2 + sin(frame * 3) * 20 + col2.y * 0.5";
  TDoubleParam *curve = xsh->getStageObject(TStageObjectId::ColumnId(0))->getParam(TStageObject::T_X);
  curve->setKeyframes({start, end});
  for (auto _ : state) {
    double sum = 0;
    for (int f = 0; f < frames; ++f) sum += curve->getValue(f);
    benchmark::DoNotOptimize(sum);
  }
  state.counters["frames"] = frames;
}
BENCHMARK(BM_ExpressionCurve)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
