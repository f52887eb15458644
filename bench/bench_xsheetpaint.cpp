// Painting and dragging on a big exposure sheet: 200 columns of 5,000 rows,
// one named level per column, holds of 1 to 8 frames and a cell mark every
// 12 rows. The fixture below is shared by every benchmark of this program.

#include "cellarea.h"
#include "kravoscene.h"
#include "stylesheet.h"
#include "tapp.h"
#include "tscenehandle.h"
#include "tsceneproperties.h"
#include "tselectionhandle.h"
#include "tundo.h"
#include "txshcellcolumn.h"
#include "txshleveltypes.h"
#include "txsheet.h"
#include "xsheetviewer.h"

#include "cellposition.h"
#include "benchscene.h"
#include "cellselection.h"
#include "xsheetdragtool.h"
#include "xsheetviewer.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>

namespace XsheetPaintBench {

const int ColumnCount = 200;
const int RowCount    = 5000;

KravoScene *buildScene(int rows) {
  KravoScene *scene = new KravoScene();
  TSceneProperties::CellMark mark{"Key", TPixel32(230, 80, 80)};
  scene->getProperties()->setCellMark(mark, 0);
  std::mt19937 random(1234);
  std::uniform_int_distribution<int> hold(1, 8);
  TXsheet *xsh = scene->getTopXsheet();
  for (int c = 0; c < ColumnCount; ++c) {
    TXshLevel *level = scene->createNewLevel(PLI_XSHLEVEL, L"Level" + std::to_wstring(c));
    TXshCellColumn *column = xsh->touchColumn(c, TXshColumn::eLevelType)->getCellColumn();
    int frame = 1;
    for (int r = 0; r < rows;) {
      const int length = hold(random);
      const TXshCell cell(level, TFrameId(frame++));
      for (int k = 0; k < length && r < rows; ++k, ++r) column->setCell(r, cell);
    }
    for (int r = 0; r < rows; r += 12) column->setCellMark(r, 0);
  }
  xsh->updateFrameCount();
  return scene;
}

// Makes a scene of that height current (kept while the height stays).
void useScene(int rows) { useBenchScene(rows, buildScene); }

}  // namespace XsheetPaintBench

// One step of a block drag: a block of 2,000 rows by 20 columns, dragged by
// one row, is lifted and put down again at every mouse move. Overwriting,
// so that the full sheet lets it go anywhere; the gesture is undone after.
static void BM_MoverDragStep(benchmark::State &state) {
  XsheetPaintBench::useScene(XsheetPaintBench::RowCount);
  XsheetViewer viewer;
  viewer.resize(800, 600);
  viewer.getCellSelection()->selectCells(1000, 10, 2999, 29);
  XsheetGUI::DragTool *tool = XsheetGUI::DragTool::makeLevelMoverTool(&viewer);
  viewer.setDragTool(tool);
  auto mouse = [&viewer](QEvent::Type type, int row) {
    return QMouseEvent(type, viewer.positionToXY(CellPosition(row, 10)) + QPoint(4, 4),
                       Qt::LeftButton, Qt::LeftButton, Qt::AltModifier);
  };
  QMouseEvent press = mouse(QEvent::MouseButtonPress, 1000);
  viewer.dragToolClick(&press);
  int row = 1000;
  for (auto _ : state) {
    row = row == 1000 ? 1001 : 1000;
    QMouseEvent move = mouse(QEvent::MouseMove, row);
    viewer.dragToolDrag(&move);
  }
  QMouseEvent release = mouse(QEvent::MouseButtonRelease, row);
  viewer.dragToolRelease(&release);
  TUndoManager::manager()->undo();
  TUndoManager::manager()->reset();
}
BENCHMARK(BM_MoverDragStep)->Unit(benchmark::kMillisecond);

// Cell area painting ----------------------------------------------------------
// BM_RepaintCellArea/<rows>: a 1920 x 1080 region of the vertical sheet painted
// into an image at the top, middle and end in turn (top_ms, middle_ms, end_ms
// apart); BM_ScrollStep/<rows>: a full-HD viewer scrolled from the first to
// the last row in 100 steps, each step with its repaint (max_ms the slowest).

namespace XsheetPaintBench {

XsheetViewer *viewerOn(int rows) { return benchViewerOn(rows, buildScene); }

void BM_RepaintCellArea(benchmark::State &state) {
  benchRepaintRegions(state, viewerOn(int(state.range(0)))->getCellArea());
}
BENCHMARK(BM_RepaintCellArea)->Arg(50)->Arg(RowCount)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ScrollStep(benchmark::State &state) {
  const int rows       = int(state.range(0));
  XsheetViewer *viewer = viewerOn(rows);
  const int steps      = 100;
  double slowest = 0;
  int i          = 0;
  for (auto _ : state) {
    const int step = i++ % steps;
    const int row  = step * (rows - 1) / (steps - 1);
    const auto start = std::chrono::steady_clock::now();
    viewer->scrollToRow(row);
    viewer->repaint();
    const double ms = benchMsSince(start);
    state.SetIterationTime(ms / 1000.0);
    slowest = std::max(slowest, ms);
  }
  state.counters["max_ms"] = slowest;
}
BENCHMARK(BM_ScrollStep)->Arg(50)->Arg(RowCount)->Iterations(300)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace XsheetPaintBench

// Keep main last: each benchmark block goes above it.
int main(int argc, char **argv) { return runBenchScene(argc, argv); }
