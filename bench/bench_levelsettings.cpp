// The level dialogs on big inputs: Level Settings gathering and joining the
// levels of a 200 x 5,000 cell selection over 50 levels, as on every
// selection change (under 100 ms), and New Level making a Smart Raster level
// of 200 frames of 1920x1080 (under 2 s), with the peak memory of the run
// ("peak_MB").

#include "levelcreatepopup.h"
#include "levelsettingspopup.h"

#include "benchmemory.h"
#include "benchscene.h"
#include "cellselection.h"
#include "doublelineedit.h"
#include "intlineedit.h"
#include "lineedit.h"
#include "measureddoublelineedit.h"
#include "preferences.h"
#include "tcolumnhandle.h"
#include "tenv.h"
#include "tframehandle.h"
#include "tiio.h"
#include "tlevelset.h"
#include "tproject.h"
#include "txsheet.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

const int SelColumnCount = 200;
const int SelRowCount    = 5000;
const int SelLevelCount  = 50;

QTemporaryDir &levelSettingsFolder() {
  static QTemporaryDir dir;
  return dir;
}

// A profile and a project of their own, once, so nothing of the user's is
// read or written.
void useLevelSettingsProject() {
  static bool ready = false;
  if (ready) return;
  ready = true;
  TEnv::setProfileDir(levelSettingsFolder().path() + "/profile");
  Preferences::instance()->load();
  Preferences::instance()->setValue(cameraUnits, "inch", false);
  Preferences::instance()->setValue(pixelsOnly, false, false);
  initImageIo();
  auto project = std::make_shared<TProject>();
  const TFilePath projectPath =
      TFilePath(levelSettingsFolder().path()) + "proj" + "proj.zmrproject";
  project->save(projectPath);
  TProjectManager::instance()->setCurrentProjectPath(projectPath);
}

// 200 columns of 5,000 rows, column c showing level c % 50.
KravoScene *buildSelectionScene(int rows) {
  useLevelSettingsProject();
  auto *scene = new KravoScene();
  std::vector<TXshSimpleLevel *> levels;
  for (int k = 0; k < SelLevelCount; ++k) {
    TXshLevel *level = scene->createNewLevel(OVL_XSHLEVEL, L"L" + std::to_wstring(k),
                                             TDimension(1920, 1080), 120);
    levels.push_back(level->getSimpleLevel());
  }
  TXsheet *xsh = scene->getXsheet();
  for (int c = 0; c < SelColumnCount; ++c)
    for (int r = 0; r < rows; ++r)
      xsh->setCell(r, c, TXshCell(levels[size_t(c % SelLevelCount)], TFrameId(1)));
  return scene;
}

void BM_UpdateLevelSettings(benchmark::State &state) {
  useBenchScene(SelRowCount, buildSelectionScene);
  static TCellSelection selection;
  selection.selectCells(0, 0, SelRowCount - 1, SelColumnCount - 1);
  TApp::instance()->getCurrentSelection()->setSelection(&selection);
  static LevelSettingsPopup *popup = new LevelSettingsPopup();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    popup->updateLevelSettings();
    state.SetIterationTime(benchMsSince(start) / 1000.0);
  }
  state.counters["levels"] = double(popup->selectedLevels().size());
  TApp::instance()->getCurrentSelection()->setSelection(nullptr);
}
BENCHMARK(BM_UpdateLevelSettings)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_CreateSmartRasterLevel(benchmark::State &state) {
  useLevelSettingsProject();
  static LevelCreatePopup *popup = new LevelCreatePopup();
  double peak = 0;
  int made    = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TApp::instance()->getCurrentSelection()->setSelection(nullptr);
    TUndoManager::manager()->reset();
    TApp::instance()->getCurrentScene()->setScene(new KravoScene());
    TApp::instance()->getCurrentFrame()->setFrame(0);
    TApp::instance()->getCurrentColumn()->setColumnIndex(0);
    popup->update();
    auto *type = popup->findChild<QComboBox *>("levelTypeOm");
    type->setCurrentIndex(type->findData(int(KVX_XSHLEVEL)));
    popup->findChild<RkGui::LineEdit *>("nameFld")->setText(QString("S%1").arg(made++));
    popup->findChild<RkGui::IntLineEdit *>("fromFld")->setValue(1);
    popup->findChild<RkGui::IntLineEdit *>("toFld")->setValue(200);
    popup->findChild<RkGui::DoubleLineEdit *>("dpiFld")->setValue(120);
    popup->findChild<RkGui::MeasuredDoubleLineEdit *>("widthFld")->setValue(16);
    popup->findChild<RkGui::MeasuredDoubleLineEdit *>("heightFld")->setValue(9);
    resetPeak();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    if (!popup->apply()) state.SkipWithError("the level was not made");
    state.SetIterationTime(benchMsSince(start) / 1000.0);
    peak = std::max(peak, peakMegabytes());
  }
  state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_CreateSmartRasterLevel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char **argv) { return runBenchScene(argc, argv); }
