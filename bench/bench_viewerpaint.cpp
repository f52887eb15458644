// Repainting the scene viewer: a 1920x1080 viewer fitted to the 1920x1080
// camera, over 50 columns: 25 Kravo raster levels inked over a fifth of the
// frame each and 25 vector levels of 100 strokes each, every column holding
// its one drawing over all the scene's rows. Run on a display (Xvfb with
// Mesa's software rasteriser): DISPLAY=:1 LIBGL_ALWAYS_SOFTWARE=1.
//
// FullRepaint/<rows>: the whole viewer repainted (full_ms is its mean);
// DirtyRect/<rows>: a 64x64 stage rectangle invalidated and repainted.
// BM_Present/<width>: an OpenGL view of 1920x1080 or 3840x2160 whose frame
// is already drawn, shown: the read-back and the drawing of the picture
// (present_ms; targets 4 and 15 ms on Mesa's software rasteriser).

#include "benchscene.h"

#include "fullscreenwidget.h"
#include "onionskinmask.h"
#include "preferences.h"
#include "sceneviewer.h"
#include "stage.h"
#include "tcolumnhandle.h"
#include "tenv.h"
#include "tframehandle.h"
#include "tonionskinmaskhandle.h"
#include "tpalette.h"
#include "tstroke.h"
#include "txshcell.h"
#include "txshcellcolumn.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include "glwidgetforhighdpi.h"
#include <QTemporaryDir>

#include <GL/gl.h>

#include <random>

namespace ViewerPaintBench {

const int Width = 1920, Height = 1080;

// Runs a GL widget's paint directly, without the window's composition.
struct PaintAccess : GLWidgetForHighDpi {
  static void paint(GLWidgetForHighDpi *widget) { (widget->*&PaintAccess::paintGL)(); }
};

TImageP inkedBand(int index) {
  TRasterCM32P ras(Width, Height);
  ras->clear();
  for (int y = 0; y < Height; ++y) {
    TPixelCM32 *row = ras->pixels(y);
    for (int x = 0; x < Width; ++x) row[x] = TPixelCM32();
  }
  // A band a fifth of the frame high, placed by the level's index.
  const int band = Height / 5, y0 = (index * 37) % (Height - band);
  for (int y = y0; y < y0 + band; ++y) {
    TPixelCM32 *row = ras->pixels(y);
    for (int x = 0; x < Width; ++x) row[x] = TPixelCM32(1, 0, (x + y) % 3 == 0 ? 128 : 0);
  }
  TKravoImageP image(ras, ras->getBounds());
  image->setDpi(Stage::inch, Stage::inch);
  return image;
}

TImageP strokes(std::mt19937 &random) {
  std::uniform_real_distribution<double> x(-Width / 2.0 + 50, Width / 2.0 - 50);
  std::uniform_real_distribution<double> y(-Height / 2.0 + 50, Height / 2.0 - 50);
  std::uniform_real_distribution<double> d(-40, 40);
  TVectorImageP vi(new TVectorImage);
  for (int i = 0; i < 100; ++i) {
    const TPointD a(x(random), y(random));
    const TPointD b = a + TPointD(d(random), d(random));
    const TPointD c = b + TPointD(d(random), d(random));
    TStroke *stroke = new TStroke({TThickPoint(a, 1.5), TThickPoint(b, 2), TThickPoint(c, 1.5)});
    stroke->setStyle(1);
    vi->addStroke(stroke);
  }
  return vi;
}

KravoScene *buildScene(int rows) {
  KravoScene *scene = new KravoScene();
  TXsheet *xsh      = scene->getTopXsheet();
  std::mt19937 random(1234);
  for (int c = 0; c < 50; ++c) {
    const bool kravo   = c % 2 == 0;
    TXshSimpleLevel *sl = scene->createNewLevel(kravo ? KVX_XSHLEVEL : PLI_XSHLEVEL,
                                                L"Level" + std::to_wstring(c))
                              ->getSimpleLevel();
    if (kravo) {
      sl->getProperties()->setDpiPolicy(LevelOptions::DP_CustomDpi);
      sl->getProperties()->setDpi(Stage::inch);
    }
    sl->setFrame(TFrameId(1), kravo ? inkedBand(c / 2) : strokes(random));
    TXshCellColumn *column = xsh->touchColumn(c, TXshColumn::eLevelType)->getCellColumn();
    for (int r = 0; r < rows; ++r) column->setCell(r, TXshCell(sl, TFrameId(1)));
  }
  xsh->updateFrameCount();
  return scene;
}

SceneViewer *viewerOn(int rows) {
  static QTemporaryDir profile;
  static ImageUtils::FullScreenWidget *host = nullptr;
  static SceneViewer *viewer = nullptr;
  if (!viewer) {
    TEnv::setProfileDir(profile.path());
    Preferences::instance()->load();
    host = new ImageUtils::FullScreenWidget();
    // The viewer goes with the application, while its GL context can.
    qAddPostRoutine([] {
      delete host;
      host = nullptr;
    });
    viewer = new SceneViewer(host);
    host->setWidget(viewer);
    host->resize(Width, Height);
    host->show();
    QApplication::processEvents();
  }
  useBenchScene(rows, buildScene);
  TApp *app = TApp::instance();
  app->getCurrentXsheet()->setXsheet(app->getCurrentScene()->getScene()->getXsheet());
  app->getCurrentFrame()->setFrame(rows / 2);
  app->getCurrentColumn()->setColumnIndex(0);
  app->getCurrentOnionSkin()->setOnionSkinMask(OnionSkinMask());
  // Fitted: the camera's pixels are the viewer's.
  viewer->m_viewAff[0] = viewer->m_viewAff[1] = TAffine();
  viewer->grabFramebuffer();
  QApplication::processEvents();
  return viewer;
}

double paintOnce(SceneViewer *viewer) {
  viewer->makeCurrent();
  const auto start = std::chrono::steady_clock::now();
  PaintAccess::paint(viewer);
  glFinish();
  const double ms = benchMsSince(start);
  viewer->doneCurrent();
  return ms;
}

void BM_FullRepaint(benchmark::State &state) {
  SceneViewer *viewer = viewerOn(int(state.range(0)));
  double sum = 0;
  int count  = 0;
  for (auto _ : state) {
    viewer->invalidateAll();
    const double ms = paintOnce(viewer);
    state.SetIterationTime(ms / 1000.0);
    sum += ms, ++count;
  }
  if (count) state.counters["full_ms"] = sum / count;
}
BENCHMARK(BM_FullRepaint)->Name("FullRepaint")->Arg(100)->Arg(5000)->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_DirtyRect(benchmark::State &state) {
  SceneViewer *viewer = viewerOn(int(state.range(0)));
  double sum = 0;
  int count  = 0;
  for (auto _ : state) {
    viewer->GLInvalidateRect(TRectD(100, 50, 164, 114));
    const double ms = paintOnce(viewer);
    state.SetIterationTime(ms / 1000.0);
    sum += ms, ++count;
  }
  if (count) state.counters["dirty_ms"] = sum / count;
}
BENCHMARK(BM_DirtyRect)->Name("DirtyRect")->Arg(5000)->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A view whose frame is a half-transparent fill drawn once; later paints
// keep it, so a paint event is the present alone.
class PresentView : public GLWidgetForHighDpi {
  bool m_drawn = false;

protected:
  void paintGL() override {
    if (m_drawn) return;
    glClearColor(0.2f, 0.4f, 0.6f, 0.5f);
    glClear(GL_COLOR_BUFFER_BIT);
    m_drawn = true;
  }
};

void BM_Present(benchmark::State &state) {
  const int width = int(state.range(0)), height = width * 9 / 16;
  PresentView view;
  view.resize(width, height);
  // The window's backing store: an opaque picture of the view's size.
  QImage target(view.size() * view.devicePixelRatioF(), QImage::Format_RGB32);
  target.setDevicePixelRatio(view.devicePixelRatioF());
  view.render(&target);
  if (!view.context()) {
    state.SkipWithError("no OpenGL");
    return;
  }
  double sum = 0;
  int count  = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    view.render(&target);
    const double ms = benchMsSince(start);
    state.SetIterationTime(ms / 1000.0);
    sum += ms, ++count;
  }
  if (count) state.counters["present_ms"] = sum / count;
}
BENCHMARK(BM_Present)->Arg(1920)->Arg(3840)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace ViewerPaintBench

// Keep main last: each benchmark block goes above it.
int main(int argc, char **argv) {
  // The viewer paints with OpenGL on the display, not offscreen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "xcb");
  return runBenchScene(argc, argv);
}
