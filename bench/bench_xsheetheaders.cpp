// Painting the borders of a big exposure sheet: the column header area of a
// full-HD viewer and its frame ruler. Sheets of 20 or 200 columns by 50 or
// 5,000 rows: level columns in folders two deep, holds of 1 to 8 frames.
// The ruler paints with onion-skin marks on and the skeleton tool current
// (pinned-centre keys on every page), the case with the most to draw.

#include "benchscene.h"

#include "drawingtool.h"
#include "kravoscene.h"
#include "onionskinmask.h"
#include "preferences.h"
#include "tapp.h"
#include "tonionskinmaskhandle.h"
#include "toolhandle.h"
#include "tpinnedrangeset.h"
#include "tscenehandle.h"
#include "tselectionhandle.h"
#include "tstageobject.h"
#include "tundo.h"
#include "txshcellcolumn.h"
#include "txsheet.h"
#include "txshfoldercolumn.h"
#include "txshleveltypes.h"
#include "xshcolumnviewer.h"
#include "xshrowviewer.h"
#include "xsheetviewer.h"

#include <QApplication>
#include <QImage>
#include <QRegion>
#include <QStack>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>

namespace XsheetHeadersBench {

// One group: two inner folders of four levels each, inside an outer folder
// (members left of their folder column). Columns beyond the last whole
// group are plain levels.
const int GroupSize = 11;

void fillLevelColumn(KravoScene *scene, TXsheet *xsh, int col, int rows, std::mt19937 &random,
                     const QStack<int> &folders) {
  std::uniform_int_distribution<int> hold(1, 8);
  TXshLevel *level = scene->createNewLevel(PLI_XSHLEVEL, L"Level" + std::to_wstring(col));
  TXshCellColumn *column = xsh->touchColumn(col, TXshColumn::eLevelType)->getCellColumn();
  int frame = 1;
  for (int r = 0; r < rows;) {
    const int length = hold(random);
    const TXshCell cell(level, TFrameId(frame++));
    for (int k = 0; k < length && r < rows; ++k, ++r) column->setCell(r, cell);
  }
  column->setFolderIdStack(folders);
}

void addFolderColumn(TXsheet *xsh, int col, const QStack<int> &folders) {
  TXshFolderColumn *folder = new TXshFolderColumn();
  folder->setFolderColumnFolderId(folders.top());
  xsh->insertColumn(col, folder);
  folder->setFolderIdStack(folders);
}

KravoScene *buildScene(int columns, int rows) {
  KravoScene *scene = new KravoScene();
  TXsheet *xsh      = scene->getTopXsheet();
  std::mt19937 random(1234);
  int col = 0;
  while (col + GroupSize <= columns) {
    QStack<int> outer;
    outer.push(xsh->getNewFolderId());
    for (int inner = 0; inner < 2; ++inner) {
      QStack<int> stack = outer;
      stack.push(xsh->getNewFolderId());
      for (int k = 0; k < 4; ++k) fillLevelColumn(scene, xsh, col++, rows, random, stack);
      addFolderColumn(xsh, col++, stack);
    }
    addFolderColumn(xsh, col++, outer);
  }
  while (col < columns) fillLevelColumn(scene, xsh, col++, rows, random, QStack<int>());
  xsh->updateFrameCount();

  // The skeleton of column 0 changes its pin every 30 rows.
  for (int r = 0; r < rows; r += 60)
    xsh->getStageObject(TStageObjectId::ColumnId(0))->getPinnedRangeSet()->setRange(r, r + 29);
  return scene;
}

// Makes the scene of that size current, once per size.
void useScene(int columns, int rows) {
  static int currentColumns = 0, currentRows = 0;
  TSceneHandle *handle      = TApp::instance()->getCurrentScene();
  if (currentColumns != columns || currentRows != rows || !handle->getScene()) {
    TApp::instance()->getCurrentSelection()->setSelection(nullptr);
    TUndoManager::manager()->reset();
    handle->setScene(buildScene(columns, rows));
    currentColumns = columns, currentRows = rows;
  }
  TUndoManager::manager()->reset();
}

XsheetViewer *viewerOn(int columns, int rows) {
  useScene(columns, rows);
  static XsheetViewer *viewer = [] {
    qApp->setStyleSheet(RkGui::builtInStyleSheet());
    DrawingTools::initialize();
    auto *v = new XsheetViewer();
    v->resize(1920, 1080);
    v->show();
    QApplication::processEvents();
    return v;
  }();
  viewer->onSceneSwitched();
  viewer->refreshContentSize(0, 0);
  viewer->setCurrentColumn(0);
  viewer->setCurrentRow(std::min(rows - 1, 20));
  QApplication::processEvents();
  return viewer;
}

// Paints a region of the widget into an image at its start, middle and end
// along the axis in turn; mean_ms and max_ms over all of them.
void repaintAlong(benchmark::State &state, QWidget *area, bool horizontal, QSize region) {
  const int length  = horizontal ? area->width() : area->height();
  const int extent  = horizontal ? region.width() : region.height();
  const int last    = std::max(0, length - extent);
  const int from[3] = {0, last / 2, last};
  QImage image(region, QImage::Format_ARGB32_Premultiplied);
  double sum = 0, slowest = 0;
  int count = 0;
  for (auto _ : state) {
    const int at     = from[count % 3];
    const QPoint top = horizontal ? QPoint(at, 0) : QPoint(0, at);
    const auto start = std::chrono::steady_clock::now();
    area->render(&image, QPoint(), QRegion(QRect(top, region)));
    const double ms = benchMsSince(start);
    state.SetIterationTime(ms / 1000.0);
    sum += ms, slowest = std::max(slowest, ms), ++count;
  }
  if (count) {
    state.counters["mean_ms"] = sum / count;
    state.counters["max_ms"]  = slowest;
  }
}

// BM_RepaintColumnHeaders/<columns>/<rows>: 1920 pixels of the header area.
void BM_RepaintColumnHeaders(benchmark::State &state) {
  XsheetViewer *viewer = viewerOn(int(state.range(0)), int(state.range(1)));
  QWidget *area        = viewer->getColumnArea();
  repaintAlong(state, area, true, QSize(1920, area->height()));
}
BENCHMARK(BM_RepaintColumnHeaders)
    ->Args({20, 5000})
    ->Args({200, 50})
    ->Args({200, 5000})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// BM_RepaintFrameRuler/<columns>/<rows>: the ruler over the viewer's height.
void BM_RepaintFrameRuler(benchmark::State &state) {
  Preferences::instance()->setValue(onionSkinEnabled, true, false);
  OnionSkinMask mask;
  mask.enable(true);
  for (int r : {-3, -2, -1, 1, 2}) mask.setMos(r, true);
  for (int r = 0; r < 5000; r += 40) mask.setFos(r, true);
  TApp::instance()->getCurrentOnionSkin()->setOnionSkinMask(mask);
  TApp::instance()->getCurrentTool()->setTool("T_Skeleton");
  XsheetViewer *viewer = viewerOn(int(state.range(0)), int(state.range(1)));
  QWidget *ruler       = viewer->getRowArea();
  repaintAlong(state, ruler, false, QSize(ruler->width(), 1080));
  TApp::instance()->getCurrentTool()->setTool(QString());
}
BENCHMARK(BM_RepaintFrameRuler)
    ->Args({20, 5000})
    ->Args({200, 50})
    ->Args({200, 5000})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace XsheetHeadersBench

// Keep main last: each benchmark block goes above it.
int main(int argc, char **argv) { return runBenchScene(argc, argv); }
