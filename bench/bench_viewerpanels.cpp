// The panels round the scene viewer: the overlay pass of the viewer's own
// drawing (camera, mask, guides, field guide, safe areas, ruler guides) into
// a 1920x1080 viewer, and the vector inspector's table of a large drawing.
// Run on a display (Xvfb with Mesa's software rasteriser):
// DISPLAY=:1 LIBGL_ALWAYS_SOFTWARE=1.

#include "benchscene.h"

// ---- the overlay pass (owner p3) ----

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
