// Exchange time sheets of a big scene: 200 columns of 5,000 rows, random
// holds of 1 to 8 frames over 10 drawings a column. Building and writing the
// sheet (XdtsExport) and reading, expanding and filling a scene from it
// (XdtsImport) must each take under 1 s; XdtsImport/10000 within 2.5 times
// XdtsImport/5000.

#include "xdtsio.h"

#include "kravoscene.h"
#include "txsheet.h"
#include "txshcellcolumn.h"
#include "txshleveltypes.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <random>

namespace {

const int ColumnCount = 200;

void buildScene(KravoScene &scene, int rows) {
  std::mt19937 random(1234);
  std::uniform_int_distribution<int> hold(1, 8);
  TXsheet *xsh = scene.getTopXsheet();
  for (int c = 0; c < ColumnCount; ++c) {
    TXshLevel *level =
        scene.createNewLevel(PLI_XSHLEVEL, L"L" + std::to_wstring(c), TDimension(1920, 1080), 120);
    TXshCellColumn *column = xsh->touchColumn(c, TXshColumn::eLevelType)->getCellColumn();
    int drawing = 0;
    for (int r = 0; r < rows;) {
      const int length = hold(random);
      const TXshCell cell(level, TFrameId(drawing++ % 10 + 1));
      for (int k = 0; k < length && r < rows; ++k, ++r) column->setCell(r, cell);
    }
  }
}

QTemporaryDir &folder() {
  static QTemporaryDir dir;
  return dir;
}

TFilePath sheetPath(int rows) {
  return TFilePath(folder().filePath(QString("sheet%1.xdts").arg(rows)));
}

// The sheet of a scene of that many rows, written once.
TFilePath writtenSheet(int rows) {
  const TFilePath path = sheetPath(rows);
  if (!QFile::exists(path.getQString())) {
    KravoScene scene;
    buildScene(scene, rows);
    QString error;
    XdtsIo::exportXdts(scene.getTopXsheet(), rows, path, -1, -1, true, &error);
  }
  return path;
}

void XdtsExport(benchmark::State &state) {
  KravoScene scene;
  buildScene(scene, 5000);
  QString error;
  for (auto _ : state)
    if (!XdtsIo::exportXdts(scene.getTopXsheet(), 5000, sheetPath(1), -1, -1, true, &error))
      state.SkipWithError(error.toStdString().c_str());
}
BENCHMARK(XdtsExport)->Unit(benchmark::kMillisecond);

void XdtsImport(benchmark::State &state) {
  const int rows       = int(state.range(0));
  const TFilePath path = writtenSheet(rows);
  for (auto _ : state) {
    XdtsIo::XdtsData data;
    QString error;
    if (!XdtsIo::readXdtsFile(path, data, &error)) {
      state.SkipWithError(error.toStdString().c_str());
      break;
    }
    KravoScene scene;
    XdtsIo::fillScene(&scene, data, XdtsIo::ImportChoices(), &error);
  }
}
BENCHMARK(XdtsImport)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
