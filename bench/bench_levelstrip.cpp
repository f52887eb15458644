// The level strip: painting one viewport of a 2,000-frame raster level read
// from disk, scrolling it through while the icons arrive, and inserting a
// frame into a level exposed over a large sheet, with its undo.

#include "benchscene.h"

#include <QApplication>

// ---- the strip's painting and scrolling (owner p1) ----

#include "filmstrip.h"
#include "icongenerator.h"
#include "tframehandle.h"
#include "tiio.h"
#include "timage.h"
#include "txshleveltypes.h"
#include "txshlevelhandle.h"
#include "txshsimplelevel.h"

#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace LevelStripViewBench {

const int StripHeight = 1080;

// A PNG sequence of that many 160 x 120 frames, written once per count into
// a folder kept for the program's run.
TFilePath levelOnDisk(int frames) {
  static QTemporaryDir folder;
  static std::map<int, TFilePath> written;
  static const bool formats = (initImageIo(), true);
  Q_UNUSED(formats);
  auto it = written.find(frames);
  if (it != written.end()) return it->second;
  const TFilePath path(folder.filePath(QString("strip%1..png").arg(frames)));
  TXshSimpleLevelP level(new TXshSimpleLevel(L"W"));
  level->setType(OVL_XSHLEVEL);
  for (int k = 1; k <= frames; ++k) {
    TRaster32P ras(160, 120);
    ras->fill(TPixel32(k % 256, (k * 7) % 256, 200));
    level->setFrame(TFrameId(k), TRasterImageP(new TRasterImage(ras)));
  }
  level->setPath(path);
  level->save(path, TFilePath(), true);
  written[frames] = path;
  return path;
}

// A level read from that sequence, new each time: icons of an earlier one
// are not reused.
TXshSimpleLevelP loadLevel(int frames) {
  TXshSimpleLevelP level(new TXshSimpleLevel(L"A"));
  level->setType(OVL_XSHLEVEL);
  level->setPath(levelOnDisk(frames));
  level->load();
  return level;
}

// The strip, 1080 pixels high, showing the current level.
struct Strip {
  std::unique_ptr<QScrollArea> area;
  FilmstripFrames *frames = nullptr;
  Strip() : area(new QScrollArea()) {
    frames = new FilmstripFrames(area.get());
    area->setWidget(frames);
    area->resize(frames->getIconSize().width() + 40, StripHeight);
    frames->setOrientation(true);
    area->show();
    QApplication::processEvents();
  }
  QRect visibleRect() const {
    return QRect(QPoint(0, area->verticalScrollBar()->value()), area->viewport()->size());
  }
};

}  // namespace LevelStripViewBench

// GUI time of one viewport painted, the icons already made: frame count 20
// and 2,000 must cost the same.
static void BM_StripViewportPaint(benchmark::State &state) {
  using namespace LevelStripViewBench;
  const TXshSimpleLevelP level = loadLevel(int(state.range(0)));
  TApp::instance()->getCurrentLevel()->setLevel(level.getPointer());
  TApp::instance()->getCurrentFrame()->setFid(TFrameId(1));
  Strip strip;
  // The first paint asks for the icons; wait for them.
  QElapsedTimer waited;
  waited.start();
  QImage image(strip.area->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  strip.frames->render(&image, QPoint(), QRegion(strip.visibleRect()));
  while (IconGenerator::instance()->getPendingCount() > 0 && waited.elapsed() < 60000)
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    strip.frames->render(&image, QPoint(), QRegion(strip.visibleRect()));
    state.SetIterationTime(benchMsSince(start) / 1000.0);
  }
  TApp::instance()->getCurrentLevel()->setLevel(nullptr);
}
BENCHMARK(BM_StripViewportPaint)->Arg(20)->Arg(2000)->UseManualTime()->Unit(benchmark::kMillisecond);

// Scrolling the 2,000-frame strip from the first frame to the last in 100
// steps, each step painted, then waiting until every icon asked for is made.
// frames_read: frames the icon generator read from the level's file meanwhile.
// visible_cells: the cells the viewport showed, summed over the 100 steps
// (a cell partly visible counts). Reading only what is painted keeps
// frames_read within 3 x visible_cells.
static void BM_StripScrollThrough(benchmark::State &state) {
  using namespace LevelStripViewBench;
  for (auto _ : state) {
    const TXshSimpleLevelP level = loadLevel(2000);
    TApp::instance()->getCurrentLevel()->setLevel(level.getPointer());
    TApp::instance()->getCurrentFrame()->setFid(TFrameId(1));
    Strip strip;
    QScrollBar *bar   = strip.area->verticalScrollBar();
    const int pitch   = strip.frames->getOneFrameHeight();
    const int before  = IconGenerator::getFramesReadCount();
    long visibleCells = 0;
    const auto start  = std::chrono::steady_clock::now();
    for (int step = 0; step < 100; ++step) {
      bar->setValue(int(qint64(bar->maximum()) * step / 99));
      strip.frames->repaint();
      QApplication::processEvents();
      const QRect visible = strip.visibleRect();
      visibleCells += visible.bottom() / pitch - visible.top() / pitch + 1;
    }
    QElapsedTimer waited;
    waited.start();
    while (IconGenerator::instance()->getPendingCount() > 0 && waited.elapsed() < 120000)
      QApplication::processEvents(QEventLoop::AllEvents, 10);
    state.SetIterationTime(benchMsSince(start) / 1000.0);
    state.counters["frames_read"]   = IconGenerator::getFramesReadCount() - before;
    state.counters["visible_cells"] = double(visibleCells);
    TApp::instance()->getCurrentLevel()->setLevel(nullptr);
  }
}
BENCHMARK(BM_StripScrollThrough)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- end owner p1

// ---- insert with renumber sync and its undo (owner p5) ----

#include "filmstripcommand.h"
#include "preferences.h"
#include "timage.h"
#include "tlevelset.h"
#include "txshcellcolumn.h"
#include "txsheet.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

namespace LevelStripInsertBench {

// BM_InsertFrameSynced: FilmstripCmd::insert of frame 1 into a vector level
// of 1,250 frames that 200 columns x 5,000 rows show (each frame held four
// rows), with renumber sync on, so every cell is rewritten; then its undo.
// do_ms and undo_ms are their means apart, the time reported is the slower.

const int InsertColumns = 200;
const int InsertRows    = 5000;

KravoScene *buildInsertScene(int rows) {
  KravoScene *scene = new KravoScene();
  TXshSimpleLevel *level = scene->createNewLevel(PLI_XSHLEVEL, L"A")->getSimpleLevel();
  for (int k = 1; k <= rows / 4; ++k) level->setFrame(TFrameId(k), TImageP(new TVectorImage));
  TXsheet *xsh = scene->getTopXsheet();
  for (int c = 0; c < InsertColumns; ++c) {
    TXshCellColumn *column = xsh->touchColumn(c, TXshColumn::eLevelType)->getCellColumn();
    for (int r = 0; r < rows; ++r) column->setCell(r, TXshCell(level, TFrameId(r / 4 + 1)));
  }
  return scene;
}

void BM_InsertFrameSynced(benchmark::State &state) {
  Preferences::instance()->setValue(syncLevelRenumberWithXsheet, true, false);
  useBenchScene(InsertRows, buildInsertScene);
  KravoScene *scene   = TApp::instance()->getCurrentScene()->getScene();
  TXshSimpleLevel *sl = scene->getLevelSet()->getLevel(L"A")->getSimpleLevel();
  const std::set<TFrameId> frames{TFrameId(1)};
  double doSum = 0, undoSum = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    FilmstripCmd::insert(sl, frames, true);
    const double doMs = benchMsSince(start);
    start             = std::chrono::steady_clock::now();
    TUndoManager::manager()->undo();
    const double undoMs = benchMsSince(start);
    doSum += doMs;
    undoSum += undoMs;
    state.SetIterationTime(std::max(doMs, undoMs) / 1000.0);
  }
  TUndoManager::manager()->reset();
  if (state.iterations() > 0) {
    state.counters["do_ms"]   = doSum / double(state.iterations());
    state.counters["undo_ms"] = undoSum / double(state.iterations());
  }
}
BENCHMARK(BM_InsertFrameSynced)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace LevelStripInsertBench

// ---- end owner p5

int main(int argc, char **argv) { return runBenchScene(argc, argv); }
