// Keys on a big exposure sheet: 200 columns, each with one level held in
// blocks of 4 rows and a key every 4 rows (eases on every other key, the
// cycle on in every other column).

#include "benchscene.h"
#include "cellarea.h"
#include "cellposition.h"
#include "keyframeselection.h"
#include "kravoscene.h"
#include "preferences.h"
#include "tapp.h"
#include "tselectionhandle.h"
#include "tstageobject.h"
#include "txshcellcolumn.h"
#include "txshleveltypes.h"
#include "txsheet.h"
#include "tundo.h"
#include "xsheetdragtool.h"
#include "xsheetviewer.h"

#include <QApplication>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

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

}  // namespace XsheetKeysBench

// Cell area painting with keys ------------------------------------------------
// BM_RepaintWithKeys/<rows>: a 1920 x 1080 region of the vertical sheet, keys
// shown, painted into an image at the top, middle and end in turn (top_ms,
// middle_ms and end_ms apart).

namespace XsheetKeysBench {

void BM_RepaintWithKeys(benchmark::State &state) {
  Preferences::instance()->setValue(showKeyframesOnXsheetCellArea, true, false);
  benchRepaintRegions(state, benchViewerOn(int(state.range(0)), buildScene)->getCellArea());
}
BENCHMARK(BM_RepaintWithKeys)->Arg(50)->Arg(RowCount)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace XsheetKeysBench

// Key mover -------------------------------------------------------------------
// BM_KeyframeMoverStep: one step of a Shift (insert) drag of 500 selected keys
// in each of 20 columns; every step gives the 20 objects back their keys from
// the snapshot and inserts the selection again one row further or nearer.

namespace XsheetKeysBench {

void BM_KeyframeMoverStep(benchmark::State &state) {
  useBenchScene(XsheetKeysBench::RowCount, XsheetKeysBench::buildScene);
  XsheetViewer viewer;
  viewer.resize(800, 600);
  const int firstRow = 1000, firstCol = 10;
  std::set<TKeyframeSelection::Position> keys;
  for (int c = firstCol; c < firstCol + 20; ++c)
    for (int k = 0; k < 500; ++k) keys.insert({firstRow + 4 * k, c});
  viewer.getKeyframeSelection()->select(keys);
  viewer.getKeyframeSelection()->makeCurrent();

  XsheetGUI::DragTool *tool = XsheetGUI::DragTool::makeKeyframeMoverTool(&viewer);
  viewer.setDragTool(tool);
  auto mouse = [&viewer](QEvent::Type type, int row) {
    return QMouseEvent(type, viewer.positionToXY(CellPosition(row, firstCol)) + QPoint(4, 4),
                       Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
  };
  QMouseEvent press = mouse(QEvent::MouseButtonPress, firstRow);
  viewer.dragToolClick(&press);
  // The first step takes the snapshot once for the drag; the steps measured
  // are the ones that follow.
  int row = firstRow + 1;
  QMouseEvent first = mouse(QEvent::MouseMove, row);
  viewer.dragToolDrag(&first);
  for (auto _ : state) {
    row = row == firstRow + 1 ? firstRow + 2 : firstRow + 1;
    QMouseEvent move = mouse(QEvent::MouseMove, row);
    viewer.dragToolDrag(&move);
  }
  QMouseEvent release = mouse(QEvent::MouseButtonRelease, row);
  viewer.dragToolRelease(&release);
  TUndoManager::manager()->undo();
  TUndoManager::manager()->reset();
  viewer.getKeyframeSelection()->selectNone();
  TApp::instance()->getCurrentSelection()->setSelection(nullptr);
}
BENCHMARK(BM_KeyframeMoverStep)->Unit(benchmark::kMillisecond);

}  // namespace XsheetKeysBench

// Keep main last: each benchmark block goes above it.
int main(int argc, char **argv) { return runBenchScene(argc, argv); }
