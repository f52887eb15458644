// The xsheet-wide commands on a big scene: one frame inserted into or
// removed from the whole scene (a held shortcut repeats them), and the sheet
// printed as an HTML page.

#include "benchscene.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace XsheetCommandsBench {

// --- Scene frames -------------------------------------------------------

// --- Printing the sheet ---------------------------------------------------

}  // namespace XsheetCommandsBench

// Keep main last: each benchmark block goes above it.
int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  TApp::instance()->getCurrentSelection()->setSelection(nullptr);
  return 0;
}
