// The document operations on a big scene, as the File menu runs them: Save
// Scene and Load Scene of 200 columns by 5,000 rows whose 200 levels are
// files on disk (each under 0.5 s), and the save guard's check for modified
// files on a cast of 2,000 levels (under 100 ms). NewSceneAfterPlayback
// opens a scene of one 200-frame 1920x1080 level, reads every frame as
// playing it does, then runs New Scene: kept_MB, the resident memory after it
// less the figure before the scene was opened, stays under 100.

#include "iocommand.h"

#include "benchmemory.h"
#include "benchscene.h"
#include "dialogs.h"
#include "preferences.h"
#include "sceneresources.h"
#include "tcamera.h"
#include "tenv.h"
#include "tiio.h"
#include "tlevelset.h"
#include "tpalette.h"
#include "tproject.h"
#include "tstroke.h"
#include "tsystem.h"
#include "txshcell.h"
#include "txsheet.h"
#include "txshcellcolumn.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <random>

namespace {

const int DocColumnCount = 200;
const int DocRowCount    = 5000;
const int DocLevelFrames = 8;

QTemporaryDir &documentsFolder() {
  static QTemporaryDir dir;
  return dir;
}

TFilePath documentsProjectFolder() { return TFilePath(documentsFolder().path()) + "proj"; }

// A profile and a project of its own, once.
void useDocumentsProject() {
  static bool ready = false;
  if (ready) return;
  ready = true;
  TEnv::setProfileDir(documentsFolder().path() + "/profile");
  Preferences::instance()->load();
  initImageIo();
  auto project                = std::make_shared<TProject>();
  const TFilePath projectPath = documentsProjectFolder() + "proj.zmrproject";
  project->save(projectPath);
  TProjectManager::instance()->setCurrentProjectPath(projectPath);
}

TVectorImageP documentsDrawing(int frame) {
  TVectorImageP image(new TVectorImage);
  TStroke *stroke = new TStroke({TThickPoint(-100, 10 * frame, 4), TThickPoint(0, 10 * frame, 4),
                                 TThickPoint(100, 10 * frame, 4)});
  stroke->setStyle(1);
  image->addStroke(stroke);
  return image;
}

// 200 vector levels of 8 drawings, saved as files of the project, shown in
// holds of 1 to 8 frames down 5,000 rows.
KravoScene *buildDocumentsScene(int) {
  useDocumentsProject();
  auto *scene = new KravoScene();
  scene->setProject(TProjectManager::instance()->getCurrentProject());
  std::mt19937 random(1234);
  std::uniform_int_distribution<int> hold(1, 8);
  TXsheet *xsh = scene->getTopXsheet();
  for (int c = 0; c < DocColumnCount; ++c) {
    const std::wstring name = L"L" + std::to_wstring(c);
    TXshSimpleLevel *sl =
        scene->createNewLevel(PLI_XSHLEVEL, name, TDimension(1920, 1080), 120,
                              TFilePath("+drawings/" + QString::fromStdWString(name) + ".pli"))
            ->getSimpleLevel();
    if (!sl->getPalette()) sl->setPalette(new TPalette());
    for (int f = 1; f <= DocLevelFrames; ++f) sl->setFrame(TFrameId(f), documentsDrawing(f));
    sl->save();
    TXshCellColumn *column = xsh->touchColumn(c, TXshColumn::eLevelType)->getCellColumn();
    int frame = 0;
    for (int r = 0; r < DocRowCount;) {
      const int length = hold(random);
      const TXshCell cell(sl, TFrameId(1 + frame++ % DocLevelFrames));
      for (int k = 0; k < length && r < DocRowCount; ++k, ++r) column->setCell(r, cell);
    }
  }
  return scene;
}

TFilePath documentsScenePath() { return documentsProjectFolder() + "scenes/big.zmr"; }

void BM_SaveScene(benchmark::State &state) {
  useBenchScene(DocRowCount, buildDocumentsScene);
  TSceneHandle *handle = TApp::instance()->getCurrentScene();
  for (auto _ : state) {
    handle->setDirtyFlag(true);
    const auto start = std::chrono::steady_clock::now();
    const bool saved = IoCmd::saveScene(documentsScenePath(), IoCmd::SILENTLY_OVERWRITE);
    state.SetIterationTime(benchMsSince(start) / 1000.0);
    if (!saved) state.SkipWithError("the scene was not saved");
  }
}
BENCHMARK(BM_SaveScene)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LoadScene(benchmark::State &state) {
  useBenchScene(DocRowCount, buildDocumentsScene);
  if (!QFile::exists(documentsScenePath().getQString()) &&
      !IoCmd::saveScene(documentsScenePath(), IoCmd::SILENTLY_OVERWRITE)) {
    state.SkipWithError("the scene could not be saved");
    return;
  }
  for (auto _ : state) {
    TApp::instance()->getCurrentScene()->setDirtyFlag(false);
    const auto start = std::chrono::steady_clock::now();
    const bool loaded = IoCmd::loadScene(documentsScenePath(), false, false);
    state.SetIterationTime(benchMsSince(start) / 1000.0);
    if (!loaded) state.SkipWithError("the scene was not loaded");
  }
}
BENCHMARK(BM_LoadScene)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The guard's question lists the modified files: a cast of 2,000 levels,
// every third one modified.
void BM_DirtyResources(benchmark::State &state) {
  useDocumentsProject();
  KravoScene scene;
  scene.setProject(TProjectManager::instance()->getCurrentProject());
  for (int i = 0; i < 2000; ++i) {
    TXshSimpleLevel *sl =
        scene.createNewLevel(PLI_XSHLEVEL, L"D" + std::to_wstring(i))->getSimpleLevel();
    sl->setDirtyFlag(i % 3 == 0);
  }
  int listed = 0;
  for (auto _ : state) {
    QStringList dirty;
    SceneResources(&scene, nullptr).getDirtyResources(dirty);
    listed = dirty.size();
    benchmark::DoNotOptimize(listed);
  }
  state.counters["listed"] = listed;
}
BENCHMARK(BM_DirtyResources)->Unit(benchmark::kMillisecond);

// The scene file of one column showing the 200 frames of a picture level
// (links to two files), saved once in the project.
TFilePath playbackScenePath() {
  static const TFilePath path = []() -> TFilePath {
    useDocumentsProject();
    const QString levelPath =
        linkedTargaLevel(documentsProjectFolder().getQString() + "/long", "long", 200);
    if (levelPath.isEmpty()) return TFilePath();
    auto *scene = new KravoScene();
    scene->setProject(TProjectManager::instance()->getCurrentProject());
    scene->getCurrentCamera()->setSize(TDimensionD(16, 9));
    scene->getCurrentCamera()->setRes(TDimension(1920, 1080));
    TXshSimpleLevel *sl = scene->createNewLevel(OVL_XSHLEVEL, L"long")->getSimpleLevel();
    sl->setPath(TFilePath(levelPath));
    sl->load();
    const std::vector<TFrameId> fids = sl->getFids();
    for (int r = 0; r < int(fids.size()); ++r)
      scene->getXsheet()->setCell(r, 0, TXshCell(sl, fids[size_t(r)]));
    TApp::instance()->getCurrentSelection()->setSelection(nullptr);
    TUndoManager::manager()->reset();
    TApp::instance()->getCurrentScene()->setScene(scene);
    const TFilePath scenePath = documentsProjectFolder() + "scenes/long.zmr";
    if (!IoCmd::saveScene(scenePath, IoCmd::SILENTLY_OVERWRITE)) return TFilePath();
    IoCmd::newScene();
    return scenePath;
  }();
  return path;
}

void BM_NewSceneAfterPlayback(benchmark::State &state) {
  const TFilePath scenePath = playbackScenePath();
  if (scenePath.isEmpty()) {
    state.SkipWithError("the scene could not be made");
    return;
  }
  double before = 0, played = 0, after = 0;
  for (auto _ : state) {
    TApp::instance()->getCurrentSelection()->setSelection(nullptr);
    IoCmd::newScene();
    TSystem::releaseFreedMemory();
    before = statusMegabytes("VmRSS:");
    if (!IoCmd::loadScene(scenePath, false, false)) {
      state.SkipWithError("the scene was not loaded");
      return;
    }
    TXsheet *xsh = TApp::instance()->getCurrentScene()->getScene()->getXsheet();
    for (int r = 0; r < xsh->getFrameCount(); ++r)
      if (!xsh->getCell(r, 0).getImage(false)) state.SkipWithError("a frame was not read");
    played           = statusMegabytes("VmRSS:");
    const auto start = std::chrono::steady_clock::now();
    IoCmd::newScene();
    state.SetIterationTime(benchMsSince(start) / 1000.0);
    after = statusMegabytes("VmRSS:");
  }
  state.counters["before_MB"] = before;
  state.counters["played_MB"] = played;
  state.counters["after_MB"]  = after;
  state.counters["kept_MB"]   = after - before;
}
BENCHMARK(BM_NewSceneAfterPlayback)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

// Keep main last: each benchmark block goes above it.
int main(int argc, char **argv) { return runBenchScene(argc, argv); }
