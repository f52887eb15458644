#pragma once

// The mains of the benchmarks: an application around the run, a core one for
// the benchmarks that need no window and one on the offscreen platform for
// those that show widgets.

#include <QApplication>
#include <QCoreApplication>

#include <benchmark/benchmark.h>

// Runs the benchmarks the command line asks for, under an application made
// by the caller.
inline int runSpecifiedBenchmarks(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

inline int runCoreBenchmarks(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  return runSpecifiedBenchmarks(argc, argv);
}

inline int runWidgetBenchmarks(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return runSpecifiedBenchmarks(argc, argv);
}
