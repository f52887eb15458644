#pragma once

// The main of the benchmarks that need no window: a core application around
// the run.

#include <QCoreApplication>

#include <benchmark/benchmark.h>

inline int runCoreBenchmarks(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
