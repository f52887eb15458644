// Sound columns and repeats on the exposure sheet.
//
// BM_RepaintSoundColumn/<seconds>: a 1920-pixel stretch from the middle of a
// sound column (48 kHz mono, the whole sound exposed) painted in the
// timeline, at frame zoom 100 and 20 in turn (zoom100_ms, zoom20_ms; cold_ms
// is the first paint, which reads the samples it shows).
//
// BM_RepeatUpTo: the Repeat dialog copying a 4-row block of 50 columns down
// to frame 20,000 ("/undo:0") and the undo of it ("/undo:1"). The columns
// hold 200 rows, so the cells below move too.
//
// BM_MixScene/<seconds>: the scene's soundtrack of a 48 kHz mono column and
// a 44.1 kHz stereo one (resampled), as playback, renders and export make it.

#include "benchscene.h"

#include "cellarea.h"
#include "cellselection.h"
#include "duplicatepopup.h"
#include "intlineedit.h"
#include "kravoscene.h"
#include "orientation.h"
#include "stylesheet.h"
#include "tapp.h"
#include "tscenehandle.h"
#include "tselectionhandle.h"
#include "tundo.h"
#include "txsheet.h"
#include "txshcellcolumn.h"
#include "txshleveltypes.h"
#include "txshsoundcolumn.h"
#include "txshsoundlevel.h"
#include "xsheetviewer.h"

#include <QApplication>
#include <QImage>
#include <QRegion>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>

namespace SoundColumnBench {

// The widgets need an application; made once, offscreen unless told.
void ensureApplication() {
  if (QCoreApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc     = 1;
  static char name[]  = "bench_soundcolumn";
  static char *argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

// A scene whose column 0 exposes a whole sound of that many seconds: a
// 440 Hz tone whose loudness swells and fades.
KravoScene *buildSoundScene(int seconds) {
  const int rate      = 48000;
  TSoundTrackP track  = TSoundTrack::create(TSoundTrackFormat(rate, 16, 1), seconds * rate);
  auto *samples       = reinterpret_cast<int16_t *>(track->getRawData());
  const TINT32 count  = track->getSampleCount();
  for (TINT32 s = 0; s < count; ++s) {
    const double loud = 0.2 + 0.7 * std::fabs(std::sin(s * 3.0 / rate));
    samples[s]        = int16_t(32000 * loud * std::sin(2 * M_PI * 440.0 * s / rate));
  }
  TXshSoundLevelP level(new TXshSoundLevel(L"voice", 24));
  level->setSoundTrack(track);

  KravoScene *scene = new KravoScene();
  TXsheet *xsh      = scene->getXsheet();
  TXshSoundColumn *column = xsh->insertColumn(0, TXshColumn::eSoundType)->getSoundColumn();
  const int frames        = level->getFrameCount();
  for (int r = 0; r < frames; ++r) column->setCell(r, TXshCell(level.getPointer(), TFrameId(r)));
  xsh->updateFrameCount();
  return scene;
}

void BM_RepaintSoundColumn(benchmark::State &state) {
  ensureApplication();
  const int seconds = int(state.range(0));
  static XsheetViewer *viewer = [] {
    qApp->setStyleSheet(RkGui::builtInStyleSheet());
    auto *v = new XsheetViewer();
    v->flipOrientation();
    v->resize(1920, 400);
    v->show();
    QApplication::processEvents();
    return v;
  }();
  useBenchScene(seconds, buildSoundScene);
  viewer->onSceneSwitched();

  const int zooms[2] = {100, 20};
  QImage image(1920, 200, QImage::Format_ARGB32_Premultiplied);
  auto paint = [&](int zoom) {
    viewer->setFrameZoomFactor(zoom);
    viewer->refreshContentSize(0, 0);
    XsheetGUI::CellArea *area = viewer->getCellArea();
    const int middle          = viewer->rowToFrameAxis(seconds * 24 / 2);
    const QRect stretch(middle, 0, 1920, std::min(area->height(), image.height()));
    const auto start = std::chrono::steady_clock::now();
    area->render(&image, QPoint(), QRegion(stretch));
    return benchMsSince(start);
  };
  state.counters["cold_ms"] = paint(100) + paint(20);

  double sum[2] = {0, 0};
  int count[2]  = {0, 0}, i = 0;
  for (auto _ : state) {
    const int at    = i++ % 2;
    const double ms = paint(zooms[at]);
    state.SetIterationTime(ms / 1000.0);
    sum[at] += ms;
    ++count[at];
  }
  if (count[0]) state.counters["zoom100_ms"] = sum[0] / count[0];
  if (count[1]) state.counters["zoom20_ms"] = sum[1] / count[1];
  viewer->setFrameZoomFactor(100);
}
BENCHMARK(BM_RepaintSoundColumn)->Arg(10)->Arg(600)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace SoundColumnBench

namespace {

const int RepeatColumns = 50, RepeatRows = 200, RepeatUpToFrame = 20000;

KravoScene *buildRepeatScene(int rows) {
  KravoScene *scene = new KravoScene();
  TXsheet *xsh      = scene->getTopXsheet();
  for (int c = 0; c < RepeatColumns; ++c) {
    TXshLevel *level = scene->createNewLevel(PLI_XSHLEVEL, L"R" + std::to_wstring(c));
    TXshCellColumn *column = xsh->touchColumn(c, TXshColumn::eLevelType)->getCellColumn();
    for (int r = 0; r < rows; ++r) column->setCell(r, TXshCell(level, TFrameId(r / 2 + 1)));
  }
  return scene;
}

void BM_RepeatUpTo(benchmark::State &state) {
  SoundColumnBench::ensureApplication();
  useBenchScene(RepeatRows, buildRepeatScene);
  static TCellSelection *selection = new TCellSelection();
  static DuplicatePopup *popup     = new DuplicatePopup();
  TSelectionHandle *handle         = TApp::instance()->getCurrentSelection();
  const bool timeUndo              = state.range(0) == 1;
  for (auto _ : state) {
    state.PauseTiming();
    selection->selectCells(0, 0, 3, RepeatColumns - 1);
    handle->setSelection(selection);
    popup->findChild<RkGui::IntLineEdit *>("RepeatUpToField")->setValue(RepeatUpToFrame);
    if (!timeUndo) state.ResumeTiming();
    popup->onApplyPressed();
    if (!timeUndo) state.PauseTiming();
    if (TUndoManager::manager()->getHistoryCount() != 1) {
      state.SkipWithError("the repeat was not made");
      break;
    }
    if (timeUndo) state.ResumeTiming();
    TUndoManager::manager()->undo();
    if (timeUndo) state.PauseTiming();
    TUndoManager::manager()->reset();
    state.ResumeTiming();
  }
  handle->setSelection(nullptr);
}
BENCHMARK(BM_RepeatUpTo)->ArgName("undo")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// BM_MixScene/<seconds>: the scene's soundtrack (TXsheet::makeSound, what
// playback, renders and export take) of a 48 kHz mono column and a 44.1 kHz
// stereo one, the second resampled into 48 kHz stereo.
void BM_MixScene(benchmark::State &state) {
  SoundColumnBench::ensureApplication();
  const int seconds = int(state.range(0));
  std::unique_ptr<KravoScene> scene(SoundColumnBench::buildSoundScene(seconds));
  TXsheet *xsh       = scene->getXsheet();
  TSoundTrackP track = TSoundTrack::create(TSoundTrackFormat(44100, 16, 2), seconds * 44100);
  for (TINT32 s = 0; s < track->getSampleCount(); ++s)
    for (int c = 0; c < 2; ++c) track->setPressure(s, c, 0.3 * std::sin(2 * M_PI * 1000.0 * s / 44100));
  TXshSoundLevelP level(new TXshSoundLevel(L"music", 24));
  level->setSoundTrack(track);
  TXshSoundColumn *column = xsh->insertColumn(1, TXshColumn::eSoundType)->getSoundColumn();
  for (int r = 0; r < level->getFrameCount(); ++r)
    column->setCell(r, TXshCell(level.getPointer(), TFrameId(r)));
  xsh->updateFrameCount();
  for (auto _ : state) {
    TXsheet::SoundProperties properties;
    TSoundTrackP mix = xsh->makeSound(&properties);
    if (!mix) {
      state.SkipWithError("no soundtrack");
      break;
    }
    benchmark::DoNotOptimize(mix->getRawData());
  }
}
BENCHMARK(BM_MixScene)->Arg(2)->Arg(60)->Unit(benchmark::kMillisecond);

}  // namespace

// Keep main last: each benchmark block goes above it.
BENCHMARK_MAIN();
