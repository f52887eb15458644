#pragma once

// Shared by the benchmarks that work on one big current scene.

#include "kravoscene.h"
#include "stylesheet.h"
#include "tapp.h"
#include "tscenehandle.h"
#include "tselectionhandle.h"
#include "tundo.h"
#include "xsheetviewer.h"

#include <QApplication>
#include <QImage>
#include <QRegion>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

// Makes the scene that build(rows) makes current, once per height: the scene
// handle owns it, and the undo history starts empty each time.
inline void useBenchScene(int rows, KravoScene *(*build)(int rows)) {
  static int currentRows = 0;
  TSceneHandle *handle   = TApp::instance()->getCurrentScene();
  if (currentRows != rows || !handle->getScene()) {
    TApp::instance()->getCurrentSelection()->setSelection(nullptr);
    TUndoManager::manager()->reset();
    handle->setScene(build(rows));
    currentRows = rows;
  }
  TUndoManager::manager()->reset();
}

inline double benchMsSince(const std::chrono::steady_clock::time_point &start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

// Paints a 1920 x 1080 region of the widget into an image at its top, middle
// and end in turn; each place's mean goes to top_ms, middle_ms and end_ms.
inline void benchRepaintRegions(benchmark::State &state, QWidget *area) {
  const QSize region(1920, 1080);
  const int last    = std::max(0, area->height() - region.height());
  const int tops[3] = {0, last / 2, last};
  QImage image(region, QImage::Format_ARGB32_Premultiplied);
  double sum[3] = {0, 0, 0};
  int count[3]  = {0, 0, 0}, i = 0;
  for (auto _ : state) {
    const int at     = i++ % 3;
    const auto start = std::chrono::steady_clock::now();
    area->render(&image, QPoint(), QRegion(QRect(QPoint(0, tops[at]), region)));
    const double ms = benchMsSince(start);
    state.SetIterationTime(ms / 1000.0);
    sum[at] += ms;
    ++count[at];
  }
  const char *names[3] = {"top_ms", "middle_ms", "end_ms"};
  for (int k = 0; k < 3; ++k)
    if (count[k]) state.counters[names[k]] = sum[k] / count[k];
}

// One full-HD viewer, styled by the program's sheet, on the scene that build
// makes for that height.
inline XsheetViewer *benchViewerOn(int rows, KravoScene *(*build)(int rows)) {
  static XsheetViewer *viewer = [] {
    qApp->setStyleSheet(RkGui::builtInStyleSheet());
    auto *v = new XsheetViewer();
    v->resize(1920, 1080);
    v->show();
    QApplication::processEvents();
    return v;
  }();
  useBenchScene(rows, build);
  viewer->onSceneSwitched();
  viewer->refreshContentSize(0, 0);
  QApplication::processEvents();
  return viewer;
}

// The main of these benchmarks: an offscreen application around the run;
// the selection is let go before the scene goes.
inline int runBenchScene(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  TApp::instance()->getCurrentSelection()->setSelection(nullptr);
  return 0;
}
