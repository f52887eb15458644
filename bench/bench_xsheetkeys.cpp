// Keys on a big exposure sheet: 200 columns, each with one level held in
// blocks of 4 rows and a key every 4 rows (eases on every other key, the
// cycle on in every other column).

#include "benchscene.h"
#include "cellarea.h"
#include "kravoscene.h"
#include "preferences.h"
#include "stylesheet.h"
#include "tapp.h"
#include "tselectionhandle.h"
#include "tstageobject.h"
#include "txshcellcolumn.h"
#include "txshleveltypes.h"
#include "txsheet.h"
#include "xsheetviewer.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace XsheetKeysBench {

const int ColumnCount = 200;
const int RowCount    = 5000;
const int KeyStep     = 4;

KravoScene *buildScene(int rows) {
  KravoScene *scene = new KravoScene();
  TXsheet *xsh      = scene->getTopXsheet();
  for (int c = 0; c < ColumnCount; ++c) {
    TXshLevel *level = scene->createNewLevel(PLI_XSHLEVEL, L"Level" + std::to_wstring(c));
    TXshCellColumn *column = xsh->touchColumn(c, TXshColumn::eLevelType)->getCellColumn();
    for (int r = 0; r < rows; ++r) column->setCell(r, TXshCell(level, TFrameId(r / KeyStep + 1)));
    TStageObject *object = xsh->getStageObject(TStageObjectId::ColumnId(c));
    for (int r = 0; r < rows; r += KeyStep) {
      object->getParam(TStageObject::T_X)->setValue(r, r);
      object->setKeyframeWithoutUndo(r);
      if ((r / KeyStep) % 2) {
        TStageObject::Keyframe key = object->getKeyframe(r);
        key.m_easeIn = key.m_easeOut = 2;
        object->setKeyframeWithoutUndo(r, key);
      }
    }
    object->enableCycle(c % 2 == 1);
  }
  xsh->updateFrameCount();
  return scene;
}

// Makes a scene of that height current (kept while the height stays).
void useScene(int rows) { useBenchScene(rows, buildScene); }

double msSince(const std::chrono::steady_clock::time_point &start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

}  // namespace XsheetKeysBench

// Cell area painting with keys ------------------------------------------------
// BM_RepaintWithKeys/<rows>: a 1920 x 1080 region of the vertical sheet, keys
// shown, painted into an image at the top, middle and end in turn (top_ms,
// middle_ms and end_ms apart).

namespace XsheetKeysBench {

XsheetViewer *keysViewer(int rows) {
  static XsheetViewer *viewer = [] {
    qApp->setStyleSheet(RkGui::builtInStyleSheet());
    auto *v = new XsheetViewer();
    v->resize(1920, 1080);
    v->show();
    QApplication::processEvents();
    return v;
  }();
  useScene(rows);
  viewer->onSceneSwitched();
  viewer->refreshContentSize(0, 0);
  QApplication::processEvents();
  return viewer;
}

void BM_RepaintWithKeys(benchmark::State &state) {
  Preferences::instance()->setValue(showKeyframesOnXsheetCellArea, true, false);
  const int rows            = int(state.range(0));
  XsheetGUI::CellArea *area = keysViewer(rows)->getCellArea();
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
    const double ms = msSince(start);
    state.SetIterationTime(ms / 1000.0);
    sum[at] += ms;
    ++count[at];
  }
  const char *names[3] = {"top_ms", "middle_ms", "end_ms"};
  for (int k = 0; k < 3; ++k)
    if (count[k]) state.counters[names[k]] = sum[k] / count[k];
}
BENCHMARK(BM_RepaintWithKeys)->Arg(50)->Arg(RowCount)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace XsheetKeysBench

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
