// The exchange formats of a big scene: 200 columns of 5,000 rows, random
// holds of 1 to 8 frames over 10 drawings a column. Building and writing the
// time sheet (XdtsExport) and reading, expanding and filling a scene from it
// (XdtsImport) must each take under 1 s; XdtsImport/10000 within 2.5 times
// XdtsImport/5000. The OCA document with its 2,000 pictures of 16 x 16
// pixels (OcaExport) and its import into an empty current scene (OcaImport)
// under 2 s each; the TVPaint JSON clip (TvpJsonExport) under 1 s.

#include "benchmain.h"
#include "ocaio.h"
#include "tvpjsonio.h"
#include "xdtsio.h"

#include "iocommand.h"
#include "tapp.h"

#include "kravoscene.h"
#include "preferences.h"
#include "tscenehandle.h"
#include "txsheet.h"
#include "txshcellcolumn.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include "tenv.h"
#include "tiio.h"
#include "timage.h"
#include "traster.h"
#include "tundo.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <random>

namespace {

const int ColumnCount = 200;

// Raster levels keep their 10 drawings of 16 x 16 pixels in memory, their
// files named in rasterFolder.
void buildScene(KravoScene &scene, int rows, const QString &rasterFolder = QString()) {
  std::mt19937 random(1234);
  std::uniform_int_distribution<int> hold(1, 8);
  TXsheet *xsh = scene.getTopXsheet();
  for (int c = 0; c < ColumnCount; ++c) {
    TXshLevel *level = nullptr;
    if (rasterFolder.isEmpty())
      level = scene.createNewLevel(PLI_XSHLEVEL, L"L" + std::to_wstring(c),
                                   TDimension(1920, 1080), 120);
    else {
      TXshSimpleLevel *sl = new TXshSimpleLevel(L"L" + std::to_wstring(c));
      sl->setType(OVL_XSHLEVEL);
      sl->setPath(TFilePath(rasterFolder + QString("/L%1..png").arg(c)));
      for (int f = 1; f <= 10; ++f) {
        TRaster32P ras(16, 16);
        ras->fill(TPixel32(c % 256, f * 20, 0, 255));
        sl->setFrame(TFrameId(f), TRasterImageP(new TRasterImage(ras)));
      }
      level = sl;
    }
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

// The scene of raster levels, titled in its own folder; never current, so
// the imports may replace the current scene.
KravoScene *rasterScene() {
  static KravoScene *scene = [] {
    static QTemporaryDir profile;
    TEnv::setProfileDir(profile.path());
    Preferences::instance()->load();
    initImageIo();
    IoCmd::installLoadResources();
    QDir().mkpath(folder().filePath("scene"));
    KravoScene *s = new KravoScene();
    s->setScenePath(TFilePath(folder().filePath("scene/cut.zmr")));
    buildScene(*s, 5000, folder().filePath("scene/levels"));
    return s;
  }();
  return scene;
}

TFilePath ocaPath() { return TFilePath(folder().filePath("out/cut.oca")); }

void OcaExport(benchmark::State &state) {
  KravoScene *scene = rasterScene();
  QString error;
  for (auto _ : state)
    if (!OCAIo::exportOca(scene, scene->getTopXsheet(), ocaPath(), false, true, false, nullptr,
                          &error))
      state.SkipWithError(error.toStdString().c_str());
}
BENCHMARK(OcaExport)->Unit(benchmark::kMillisecond);

void OcaImport(benchmark::State &state) {
  KravoScene *scene = rasterScene();
  QString error;
  if (!OCAIo::exportOca(scene, scene->getTopXsheet(), ocaPath(), false, true, false, nullptr,
                        &error)) {
    state.SkipWithError(error.toStdString().c_str());
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    TApp::instance()->getCurrentScene()->setScene(new KravoScene());
    TUndoManager::manager()->reset();
    state.ResumeTiming();
    if (!OCAIo::importOca(ocaPath(), false)) state.SkipWithError("the document was not read");
  }
  TUndoManager::manager()->reset();
}
BENCHMARK(OcaImport)->Unit(benchmark::kMillisecond);

void TvpJsonExport(benchmark::State &state) {
  KravoScene *scene = rasterScene();
  QString error;
  const TFilePath path(folder().filePath("scene/cut.json"));
  for (auto _ : state)
    if (!TvpJsonIo::exportTvpJson(scene, scene->getTopXsheet(), path, &error))
      state.SkipWithError(error.toStdString().c_str());
}
BENCHMARK(TvpJsonExport)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) { return runWidgetBenchmarks(argc, argv); }
