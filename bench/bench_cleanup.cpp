// Cleaning a level of scans with the cleanup engine: 200 A4 scans at 150
// dpi (1240 x 1754, grey, pegs at the bottom), autocentred, despeckling 2,
// each frame preprocessed and finalized on a pool of threads while the
// results are taken in frame order. The argument is the number of threads,
// one and all cores; items_per_second is frames per second.
//
// BM_CleanupAllFromDialog is the same level as the user cleans it: 200 scans
// of BM_CleanupLevel's kind saved as a PNG level in a scene, the Cleanup
// dialog opened on its cells and Cleanup All pressed, on all cores, timed
// from the press to the dialog's close: reading the scans and writing the
// cleaned level included. items_per_second is frames per second; ui_gap_ms
// is the longest time the interface's thread let a 10 ms timer wait beyond
// its interval while the run went on.
//
// BM_CleanedFrameIcons makes the two icons (the strip's and the sheet's) of
// one frame of the cleaned level's size, 1125 x 1650, as a loaded level's
// frames get theirs: colour-mapped with its palette (/0) and in 32-bit
// colours (/1); the time is per frame.
//
// BM_VectorizeFrame traces one 1920 x 1080 drawing of 300 antialiased
// curves over 40 filled discs with the centerline (/0, /2) and the outline
// (/1, /3) settings of a new scene: colour-mapped (/0, /1) and in full colour
// (/2, /3), and a noisy scan of a pencil page (A4 at 150 dpi, cream paper,
// 120 curves, blur and noise, in full colour) with the outline (/4) and the
// centerline (/5) settings, and a page of sketchy pencil (the same paper and
// scanner, some of the 120 curves gone over twice up to 3 pixels off, some
// faint and 1.5 or 2 pixels wide) with the outline (/6) and the centerline
// (/7) settings. The engine uses every core; the time is per frame, under
// 400 ms on 6 cores. strokes and control_points count what the frame was
// traced into; on the sketchy page, cover is the area the strokes paint at
// their thickness against the area the pencil covered, and faint_width the
// median width of the strokes along the faint 1.5 pixel lines against the
// width those lines show on the scan, at half their darkness (faint_drawn,
// against the 1.5 pixels drawn; faint_found, the share of their length
// traced).

#include "../tests/cleanup/cleanupprofile.h"
#include "../tests/platform/scenemodel/pencilpage.h"
#include "../tests/platform/scenemodel/scanpage.h"

#include "benchmain.h"
#include "cellselection.h"
#include "cleanupparameters.h"
#include "cleanupframequeue.h"
#include "cleanuppopup.h"
#include "cleanupsettingsmodel.h"
#include "icongenerator.h"
#include "imageconvert.h"
#include "kravofolder.h"
#include "kravoscene.h"
#include "levelproperties.h"
#include "mainwindow.h"
#include "tapp.h"
#include "tcores.h"
#include "tiio.h"
#include "tlevelset.h"
#include "tscenehandle.h"
#include "tsystem.h"
#include "txshcell.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"
#include "vectorizercore.h"
#include "vectorizerparameters.h"

#include "texception.h"
#include "timage.h"
#include "tpalette.h"
#include "traster.h"
#include "trop.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const int Width = 1240, Height = 1754, Dpi = 150, Frames = 200;
const double HoleY = 0.35, HoleDx = 4.0, HoleR = 0.12;

// A drawing of a few hundred strokes on grainy paper, moved by (dx, dy).
TRasterImageP makeScan(int dx, int dy, unsigned seed) {
  TRasterGR8P ras(Width, Height);
  auto noise = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return int((seed >> 16) % 17) - 8;
  };
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) ras->pixels(y)[x].value = (unsigned char)(232 + noise());
  for (int s = 0; s < 300; ++s) {
    double x = 100 + (noise() + 8) * 60 + dx, y = 200 + (noise() + 8) * 80 + dy;
    const double a = (noise() + 8) * 0.37;
    for (int k = 0; k < 200; ++k, x += std::cos(a), y += std::sin(a))
      for (int w = -1; w <= 1; ++w) {
        const int px = int(x) + w, py = int(y);
        if (px >= 0 && py >= 0 && px < Width && py < Height) ras->pixels(py)[px].value = 30;
      }
  }
  const double cx = Width * 0.5;
  for (double hx : {cx - HoleDx * Dpi, cx, cx + HoleDx * Dpi})
    for (int y = 0; y < 120; ++y)
      for (int x = int(hx) - 30; x <= int(hx) + 30; ++x)
        if (std::hypot(x - dx + 0.5 - hx, y - dy + 0.5 - HoleY * Dpi) <= HoleR * Dpi && x >= 0 &&
            x < Width && y >= 0)
          ras->pixels(y)[x].value = 15;
  TRasterImageP image(new TRasterImage(TRasterP(ras)));
  image->setDpi(Dpi, Dpi);
  return image;
}

// Autocentred on the pegs at the bottom, despeckling 2, onto a camera of the
// scans' size.
void setUpParameters(CleanupParameters &params) {
  params.m_camera.setSize(TDimensionD(7.5, 11));
  params.m_camera.setRes(TDimension(1125, 1650));
  params.m_autocenterType                 = CleanupParameters::AUTOCENTER_FDG;
  params.m_pegSide                        = CleanupParameters::PEGS_BOTTOM;
  params.m_fdgInfo.ctr_y                  = -(Height * 0.5 / Dpi) + HoleY;
  params.m_fdgInfo.dist_ctr_to_ctr_hole   = HoleDx;
  params.m_fdgInfo.dist_ctr_hole_to_edge  = HoleY;
  params.m_despeckling                    = 2;
}

std::vector<TRasterImageP> fourScans() {
  std::vector<TRasterImageP> scans;
  for (int i = 0; i < 4; ++i) scans.push_back(makeScan(i * 5, -i * 3, 7u + unsigned(i)));
  return scans;
}

void BM_CleanupLevel(benchmark::State &state) {
  CleanupParameters params;
  setUpParameters(params);
  const std::vector<TRasterImageP> scans = fourScans();

  const int threads = int(state.range(0));
  for (auto _ : state) {
    // As the Cleanup dialog does: a window of frames ahead on the pool, the
    // results taken in frame order.
    CleanupFrameQueue queue(threads);
    queue.start(params, TPointD(Dpi, Dpi));
    std::vector<TImageP> cleaned(Frames);
    int next = 0;
    for (int f = 0; f < Frames; ++f) {
      for (; next < Frames && queue.size() < threads + 1; ++next)
        queue.enqueue(TFrameId(next + 1), scans[size_t(next) % 4]);
      cleaned[size_t(f)] = queue.front().result().m_image;
      queue.pop();
    }
    benchmark::DoNotOptimize(cleaned.back());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * Frames);
  state.counters["threads"] = threads;
}
BENCHMARK(BM_CleanupLevel)
    ->Arg(1)
    ->Arg(TCores::usableCount())
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_CleanupAllFromDialog(benchmark::State &state) {
  // The program's folders, profile and project in a folder of the run's own.
  static QTemporaryDir dir;
  static MainWindow *window = nullptr;
  static CleanupPopup *popup = nullptr;
  const TFilePath folder(dir.filePath("drawings"));
  if (!window) try {
    if (!setUpCleanupProfile(dir)) {
      state.SkipWithError("the profile could not be set up");
      return;
    }
    initImageIo();
    // The shipped default cleanup palette, as a new installation has it.
    const TFilePath palettes = KravoFolder::getStudioPaletteFolder();
    QDir().mkpath(palettes.getQString());
    QFile::copy(QUILBO_STUFF "/studiopalette/cleanup_default.qsd",
                (palettes + TFilePath("cleanup_default.qsd")).getQString());
    TApp::instance()->init();
    window = new MainWindow();
    popup  = new CleanupPopup;
    Preferences::instance()->setValue(saveUnpaintedInCleanup, false);

    const TFilePath path = folder + TFilePath("scans/A..png");
    {
      const std::vector<TRasterImageP> scans = fourScans();
      TXshSimpleLevelP made(new TXshSimpleLevel(L"A"));
      made->setType(OVL_XSHLEVEL);
      for (int f = 1; f <= Frames; ++f) made->setFrame(TFrameId(f), scans[size_t(f) % 4]);
      made->save(path);
    }
    KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
    TXshSimpleLevel *level = new TXshSimpleLevel(L"A");
    level->setType(OVL_XSHLEVEL);
    level->setPath(path);
    level->setScene(scene);
    level->getProperties()->setDpi(Dpi);
    level->load();
    scene->getLevelSet()->insertLevel(level);
    TXsheet *xsh = TApp::instance()->getCurrentXsheet()->getXsheet();
    for (int f = 1; f <= Frames; ++f) xsh->setCell(f - 1, 0, TXshCell(TXshLevelP(level), TFrameId(f)));
  } catch (const TException &e) {
    state.SkipWithError(QString::fromStdWString(e.getMessage()).toUtf8().constData());
    return;
  }

  CleanupParameters *params = CleanupSettingsModel::getCurrentParameters();
  setUpParameters(*params);
  const int threads = TCores::usableCount();
  popup->threadPool()->setMaxThreadCount(threads);
  QPushButton *cleanupAll = popup->findChild<QPushButton *>("cleanupAllButton");

  // The interface's answer: how late a 10 ms timer fires while the run goes on.
  qint64 longestGap = 0;
  QElapsedTimer sinceTick;
  QTimer ticker;
  ticker.setInterval(10);
  ticker.setTimerType(Qt::PreciseTimer);
  QObject::connect(&ticker, &QTimer::timeout, [&]() {
    longestGap = std::max(longestGap, sinceTick.restart());
  });

  // Numbered on across repetitions, which call this function again.
  static int run = 0;
  for (auto _ : state) {
    // A new output folder each time: no overwrite question.
    params->m_path = folder + TFilePath(QString("out%1").arg(run++));
    TCellSelection *selection = new TCellSelection(0, 0, Frames - 1, 0);
    selection->makeCurrent();
    popup->execute();
    if (!popup->isVisible() || !cleanupAll) {
      state.SkipWithError("the Cleanup dialog did not open");
      delete selection;
      return;
    }
    sinceTick.start();
    ticker.start();
    cleanupAll->click();
    ticker.stop();
    TSelection::setCurrent(nullptr);
    delete selection;
    if (popup->isVisible() ||
        !TSystem::doesExistFileOrLevel(params->m_path + TFilePath("A.wbn"))) {
      state.SkipWithError("Cleanup All did not finish");
      return;
    }
    // Nothing of this run is left for the next to find.
    state.PauseTiming();
    TSystem::rmDirTree(params->m_path);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * Frames);
  state.counters["threads"]   = threads;
  state.counters["ui_gap_ms"] = double(std::max<qint64>(0, longestGap - 10));
}
BENCHMARK(BM_CleanupAllFromDialog)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

TKravoImageP makeDrawing(int lx = 1920, int ly = 1080) {
  TRasterCM32P ras(lx, ly);
  ras->clear();
  unsigned seed = 11u;
  auto next     = [&seed](int n) {
    seed = seed * 1103515245u + 12345u;
    return int((seed >> 16) % unsigned(n));
  };
  for (int s = 0; s < 300; ++s) {
    double x = next(lx), y = next(ly);
    const double a = next(628) * 0.01;
    for (int k = 0; k < 150; ++k, x += std::cos(a), y += std::sin(a))
      for (int w = -1; w <= 1; ++w) {
        const int px = int(x) + w, py = int(y);
        if (px >= 0 && py >= 0 && px < lx && py < ly) ras->pixels(py)[px] = TPixelCM32(1, 0, 0);
      }
  }
  for (int b = 0; b < 40; ++b) {
    const int cx = next(lx), cy = next(ly), r = 10 + next(40);
    for (int y = std::max(0, cy - r); y < std::min(ly, cy + r); ++y)
      for (int x = std::max(0, cx - r); x < std::min(lx, cx + r); ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) ras->pixels(y)[x] = TPixelCM32(2, 0, 0);
    }
  return TKravoImageP(ras, TRect(0, 0, lx - 1, ly - 1));
}

// 300 pencil curves of 2 to 6 pixels, antialiased, over 40 filled discs, on
// white: the discs red, the curves black.
QImage curvesPicture() {
  QImage picture(1920, 1080, QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  unsigned seed = 11u;
  auto next     = [&seed](int n) {
    seed = seed * 1103515245u + 12345u;
    return int((seed >> 16) % unsigned(n));
  };
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::red);
  for (int b = 0; b < 40; ++b) {
    const int r = 10 + next(40);
    painter.drawEllipse(QPointF(next(1920), next(1080)), r, r);
  }
  painter.setBrush(Qt::NoBrush);
  for (int s = 0; s < 300; ++s) {
    const QPointF a(next(1920), next(1080));
    auto near = [&](const QPointF &p) { return p + QPointF(next(301) - 150, next(301) - 150); };
    const QPointF b = near(a), c = near(b), d = near(c);
    QPainterPath path(a);
    path.cubicTo(b, c, d);
    painter.setPen(QPen(Qt::black, 2 + next(5), Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(path);
  }
  return picture;
}

// The picture as a colour-mapped drawing: the curves in ink 1, the discs in
// ink 2, each pixel's tone its grey.
TKravoImageP curvesDrawing(const QImage &picture) {
  TRasterCM32P ras(picture.width(), picture.height());
  for (int y = 0; y < picture.height(); ++y) {
    const QRgb *in  = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
    TPixelCM32 *out = ras->pixels(y);
    for (int x = 0; x < picture.width(); ++x) {
      const int grey = qGray(in[x]);
      const bool red = qRed(in[x]) > qGreen(in[x]) + 40;
      out[x]         = grey == 255 ? TPixelCM32() : TPixelCM32(red ? 2 : 1, 0, red ? 0 : grey);
    }
  }
  return TKravoImageP(ras, TRect(0, 0, ras->getLx() - 1, ras->getLy() - 1));
}

void BM_VectorizeFrame(benchmark::State &state) {
  // Without the engine every frame would come out empty in no time.
  if (!VectorizerCore::hasEngine()) {
    state.SkipWithError("the tracing engine is not linked in");
    return;
  }
  const int row = int(state.range(0));
  TImageP image;
  PencilPage::SketchPage sketch;
  if (row >= 6) {
    sketch = PencilPage::make();
    image  = ScanPage::image(sketch.picture);
  } else if (row >= 4) {
    image = ScanPage::image(ScanPage::make().picture);
  } else {
    const QImage picture = curvesPicture();
    // Full colour: the picture's rows as they are, opaque.
    image = row < 2 ? TImageP(curvesDrawing(picture))
                    : TImageP(TRasterImageP(rasterFromQImage(picture, false, false)));
  }
  VectorizerParameters params;
  const bool outline                       = row == 4 || row == 6 || (row < 4 && row % 2 != 0);
  const CenterlineConfiguration centerline = params.getCenterlineConfiguration(0);
  const NewOutlineConfiguration outlines   = params.getOutlineConfiguration(0);
  int strokes = 0, points = 0;
  TVectorImageP last;
  for (auto _ : state) {
    VectorizerCore core;
    TPaletteP palette(new TPalette);
    TVectorImageP vi = outline ? core.vectorize(image, outlines, palette.getPointer())
                               : core.vectorize(image, centerline, palette.getPointer());
    strokes = vi ? vi->getStrokeCount() : 0;
    points  = 0;
    for (int s = 0; s < strokes; ++s) points += vi->getStroke(s)->getControlPointCount();
    benchmark::DoNotOptimize(vi);
    last = vi;
  }
  if (strokes == 0) {
    state.SkipWithError("the drawing was traced into nothing");
    return;
  }
  state.counters["strokes"]        = strokes;
  state.counters["control_points"] = points;
  if (row == 7) {
    state.counters["cover"] = PencilPage::cover(last, sketch.ink);
    double found            = 0;
    const double traced     = PencilPage::tracedFaintWidth(sketch, last, 1.5, &found);
    state.counters["faint_width"] = traced / PencilPage::scannedFaintWidth(sketch, 1.5);
    state.counters["faint_drawn"] = traced / 1.5;
    state.counters["faint_found"] = found;
  }
}
BENCHMARK(BM_VectorizeFrame)->DenseRange(0, 7)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CleanedFrameIcons(benchmark::State &state) {
  // A cleaned frame of BM_CleanupAllFromDialog's size with its palette.
  TKravoImageP drawing = makeDrawing(1125, 1650);
  TPaletteP palette(new TPalette);
  palette->addStyle(TPixel32(200, 30, 60));
  drawing->setPalette(palette.getPointer());
  TImageP image = drawing;
  if (state.range(0) == 1) {
    TRaster32P colors(drawing->getRaster()->getSize());
    TRop::convert(colors, drawing->getRaster(), palette.getPointer());
    image = TRasterImageP(TRasterP(colors));
  }
  TXshSimpleLevelP level(new TXshSimpleLevel(L"C"));
  level->setType(state.range(0) == 1 ? OVL_XSHLEVEL : KVX_XSHLEVEL);
  level->setPalette(palette.getPointer());
  for (auto _ : state) IconGenerator::instance()->makeIconsNow(level.getPointer(), TFrameId(1), image);
  IconGenerator::instance()->remove(level.getPointer(), TFrameId(1));
}
BENCHMARK(BM_CleanedFrameIcons)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// The dialog's benchmark needs the interface, without a screen.
int main(int argc, char **argv) { return runWidgetBenchmarks(argc, argv); }
