// Painting and dragging on a big exposure sheet: 200 columns of 5,000 rows,
// one named level per column, holds of 1 to 8 frames and a cell mark every
// 12 rows. The fixture below is shared by every benchmark of this program.

#include "kravoscene.h"
#include "tapp.h"
#include "tscenehandle.h"
#include "tsceneproperties.h"
#include "tselectionhandle.h"
#include "tundo.h"
#include "txshcellcolumn.h"
#include "txshleveltypes.h"
#include "txsheet.h"

#include <QApplication>

#include <benchmark/benchmark.h>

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
void useScene(int rows) {
  static int currentRows = 0;
  TSceneHandle *handle   = TApp::instance()->getCurrentScene();
  if (currentRows != rows || !handle->getScene()) {
    TApp::instance()->getCurrentSelection()->setSelection(nullptr);
    TUndoManager::manager()->reset();
    handle->setScene(buildScene(rows));
    currentRows = rows;
  }
  TUndoManager::manager()->reset();
}

}  // namespace XsheetPaintBench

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
