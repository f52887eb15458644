// The panels round the scene viewer: the overlay pass of the viewer's own
// drawing (camera, mask, guides, field guide, safe areas, ruler guides) into
// a 1920x1080 viewer, and the vector inspector's table of a large drawing.
// Run on a display (Xvfb with Mesa's software rasteriser):
// DISPLAY=:1 LIBGL_ALWAYS_SOFTWARE=1.

#include "benchscene.h"

#include "fullscreenwidget.h"
#include "kravoscene.h"
#include "preferences.h"
#include "ruler.h"
#include "safearea.h"
#include "sceneviewer.h"
#include "tapp.h"
#include "tenv.h"
#include "tgl.h"
#include "tscenehandle.h"
#include "tsceneproperties.h"
#include "viewerdraw.h"
#include "viewersettings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QOpenGLFramebufferObject>
#include <QTemporaryDir>

#include <GL/gl.h>

#include <chrono>

// ---- the overlay pass (owner p3) ----

namespace {

// One full-HD viewer on a new scene with 10 guides on each ruler, a
// "safearea.ini" of three sets in the configuration folder, every overlay on.
struct OverlayBench {
  QTemporaryDir folder;
  ImageUtils::FullScreenWidget *host = nullptr;
  SceneViewer *viewer                = nullptr;
  Ruler *hRuler = nullptr, *vRuler = nullptr;

  static OverlayBench &instance();

  void setUp() {
    QDir(folder.path()).mkpath("config");
    QDir(folder.path()).mkpath("profile");
    TEnv::setArgPathValue("CONFIG", folder.filePath("config").toStdString());
    TEnv::setProfileDir(folder.filePath("profile"));
    QFile ini(QDir(folder.filePath("config")).filePath("safearea.ini"));
    ini.open(QIODevice::WriteOnly);
    ini.write("[A]\nname=PR_safe\narea\\a=\"80, 80\"\narea\\b=\"90, 90, 0, 255, 0\"\n"
              "[B]\nname=Other\narea\\a=\"70, 70\"\n[C]\nname=Third\narea\\a=\"60, 60\"\n");
    ini.close();
    Preferences::instance()->load();

    KravoScene *scene = new KravoScene();
    TApp::instance()->getCurrentScene()->setScene(scene);
    for (int i = 0; i < 10; ++i) {
      scene->getProperties()->getHGuides().push_back(-450 + 100 * i);
      scene->getProperties()->getVGuides().push_back(-250 + 50 * i);
    }
    EnvSafeAreaName        = std::string("PR_safe");
    CameraViewTransparency = 60;
    ShowRuleOfThirds       = 1;
    ShowGoldenRatio        = 1;
    ShowFieldGuide         = 1;

    host   = new ImageUtils::FullScreenWidget();
    viewer = new SceneViewer(host);
    host->setWidget(viewer);
    host->resize(1920, 1080);
    host->show();
    QApplication::processEvents();
    hRuler = new Ruler(host, viewer, false);
    vRuler = new Ruler(host, viewer, true);
    viewer->m_viewAff[0] = viewer->m_viewAff[1] = TScale(0.8);
    viewer->m_drawCameraAff  = TScale(0.8);
    viewer->m_drawTableAff   = TScale(0.8);
    viewer->m_referenceMode  = SceneViewer::CAMERA_REFERENCE;
    viewer->grabFramebuffer();
  }
  ~OverlayBench() { delete host; }

  // The routines of the overlay pass, as the viewer calls them, into a
  // 1920 x 1080 framebuffer; the milliseconds to the finished picture.
  double drawOnce(QOpenGLFramebufferObject &fbo) {
    const int w = fbo.width(), h = fbo.height();
    const auto start = std::chrono::steady_clock::now();
    fbo.bind();
    glViewport(0, 0, w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, w, 0, h, -4000, 4000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslated(w * 0.5, h * 0.5, 0);
    glClearColor(0.5, 0.5, 0.5, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    const double pixelSize = 1 / 0.8;

    glPushMatrix();
    tglMultMatrix(viewer->m_drawCameraAff);
    ViewerDraw::drawCameraMask(viewer);
    glPopMatrix();

    glPushMatrix();
    tglMultMatrix(viewer->getViewMatrix());
    ViewerDraw::drawGridAndGuides(viewer, viewer->getViewMatrix().det(), vRuler, hRuler, false);
    glPopMatrix();

    glPushMatrix();
    tglMultMatrix(viewer->m_drawCameraAff);
    ViewerDraw::drawCamera(ViewerDraw::CAMERA_REFERENCE | ViewerDraw::SUBCAMERA, pixelSize);
    ViewerDraw::drawCameraOverlays(viewer, pixelSize);
    glPopMatrix();

    glPushMatrix();
    tglMultMatrix(viewer->m_drawTableAff);
    if (ViewerDraw::getShowFieldGuide()) ViewerDraw::drawFieldGuide();
    ViewerDraw::drawGridsAndOverlays(viewer, pixelSize);
    glPopMatrix();

    glPushMatrix();
    tglMultMatrix(viewer->m_drawCameraAff);
    ViewerDraw::drawSafeArea();
    glPopMatrix();

    glFinish();
    fbo.release();
    return benchMsSince(start);
  }
};

OverlayBench *overlayBenchInstance = nullptr;

// The viewer goes with the application, while its GL context can.
OverlayBench &OverlayBench::instance() {
  if (!overlayBenchInstance) {
    overlayBenchInstance = new OverlayBench();
    overlayBenchInstance->setUp();
    qAddPostRoutine([] {
      delete overlayBenchInstance;
      overlayBenchInstance = nullptr;
    });
  }
  return *overlayBenchInstance;
}

// The overlay pass on every frame: counters ms (mean per pass) and
// ini_reads (reads of "safearea.ini" during the run: 0, it was read before).
void BM_OverlayPass(benchmark::State &state) {
  OverlayBench &bench = OverlayBench::instance();
  bench.viewer->makeCurrent();
  QOpenGLFramebufferObject fbo(1920, 1080);
  bench.drawOnce(fbo);  // the set is read once here
  const int readsBefore = safeAreaFileReadCount();
  double sum            = 0;
  for (auto _ : state) {
    const double ms = bench.drawOnce(fbo);
    state.SetIterationTime(ms / 1000);
    sum += ms;
  }
  state.counters["ms"]        = sum / double(state.iterations());
  state.counters["ini_reads"] = safeAreaFileReadCount() - readsBefore;
  bench.viewer->doneCurrent();
}
BENCHMARK(BM_OverlayPass)->Name("OverlayPass")->UseManualTime()->Unit(benchmark::kMillisecond);

// The set's name changed between every two passes: one read per change.
// Counter reads_per_change.
void BM_SafeAreaNameChange(benchmark::State &state) {
  OverlayBench &bench = OverlayBench::instance();
  bench.viewer->makeCurrent();
  QOpenGLFramebufferObject fbo(1920, 1080);
  const char *names[]   = {"PR_safe", "Other", "Third"};
  const int readsBefore = safeAreaFileReadCount();
  int changes           = 0;
  for (auto _ : state) {
    EnvSafeAreaName = std::string(names[++changes % 3]);
    bench.drawOnce(fbo);
    bench.drawOnce(fbo);
  }
  state.counters["reads_per_change"] =
      double(safeAreaFileReadCount() - readsBefore) / double(changes);
  EnvSafeAreaName = std::string("PR_safe");
  bench.viewer->doneCurrent();
}
BENCHMARK(BM_SafeAreaNameChange)->Name("SafeAreaNameChange")->Unit(benchmark::kMillisecond);

}  // namespace

// ---- the vector inspector (owner p7) ----

#include "drawingtool.h"
#include "multicolumnsortproxymodel.h"
#include "strokeselection.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "toolhandle.h"
#include "ttool.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshcell.h"
#include "txshlevelhandle.h"
#include "txshsimplelevel.h"
#include "vectorinspector.h"

#include <QLineEdit>
#include <QTreeView>

namespace {

// A scene whose cell (0, 0) holds one drawing of 5,000 strokes of ten
// pieces: 21 control points, 105,000 table rows.
KravoScene *inspectorBenchScene(int strokes) {
  auto *scene         = new KravoScene();
  TXshSimpleLevel *sl = scene->createNewLevel(PLI_XSHLEVEL, L"V")->getSimpleLevel();
  TVectorImageP image(new TVectorImage);
  for (int s = 0; s < strokes; ++s) {
    std::vector<TThickPoint> points;
    for (int k = 0; k < 21; ++k)
      points.emplace_back(0.37 * k + (s % 97) * 1.5, 0.11 * s - 0.5 * (k % 3), 1 + 0.01 * (s % 13));
    auto *stroke = new TStroke(points);
    stroke->setStyle(1 + s % 7);
    image->addStroke(stroke);
  }
  sl->setFrame(TFrameId(1), image);
  scene->getXsheet()->setCell(0, 0, TXshCell(sl, TFrameId(1)));
  return scene;
}

// The inspector on that drawing with no filter, the selection tool current.
VectorInspectorPanel *inspectorBenchPanel() {
  static VectorInspectorPanel *panel = [] {
    DrawingTools::initialize();
    useBenchScene(5000, inspectorBenchScene);
    TApp *app = TApp::instance();
    app->getCurrentXsheet()->setXsheet(app->getCurrentScene()->getScene()->getXsheet());
    app->getCurrentColumn()->setColumnIndex(0);
    app->getCurrentFrame()->setFrame(0);
    app->getCurrentTool()->setTool(QStringLiteral("T_Selection"));
    auto *host = new QWidget;
    auto *p    = new VectorInspectorPanel(host);
    host->resize(1200, 800);
    host->show();
    p->getFilterPatternLineEdit()->setText(QString());
    QApplication::processEvents();
    return p;
  }();
  return panel;
}

// Filling the table from the drawing and sorting it on the x column.
void BM_InspectorFillAndSort(benchmark::State &state) {
  VectorInspectorPanel *panel = inspectorBenchPanel();
  panel->getView()->sortByColumn(7, Qt::AscendingOrder);
  double sum = 0;
  int count  = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    panel->updateStrokeListData();
    const double ms = benchMsSince(start);
    state.SetIterationTime(ms / 1000.0);
    sum += ms;
    ++count;
  }
  state.counters["rows"]    = panel->getProxyModel()->rowCount();
  state.counters["fill_ms"] = count ? sum / count : 0;
}
BENCHMARK(BM_InspectorFillAndSort)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Highlighting the rows of 100 strokes selected with the selection tool.
void BM_InspectorHighlight100(benchmark::State &state) {
  VectorInspectorPanel *panel = inspectorBenchPanel();
  panel->getView()->sortByColumn(0, Qt::AscendingOrder);
  TTool *tool = TApp::instance()->getCurrentTool()->getTool();
  auto *selection = tool ? dynamic_cast<StrokeSelection *>(tool->getSelection()) : nullptr;
  if (!selection) {
    state.SkipWithError("no stroke selection");
    return;
  }
  selection->selectNone();
  for (int s = 0; s < 5000; s += 50) selection->select(s, true);
  double sum = 0;
  int count  = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    panel->onSelectionChanged();
    const double ms = benchMsSince(start);
    state.SetIterationTime(ms / 1000.0);
    sum += ms;
    ++count;
  }
  state.counters["highlighted"]  = double(panel->getSelectedStrokeIndexes().size());
  state.counters["highlight_ms"] = count ? sum / count : 0;
}
BENCHMARK(BM_InspectorHighlight100)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char **argv) {
  // The viewer paints with OpenGL on the display, not offscreen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "xcb");
  return runBenchScene(argc, argv);
}
