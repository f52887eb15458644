// One 1920x1080 frame of 50 full-colour raster columns computed as a render
// worker computes it (one thread), at 8 bits a channel (/bits:32) and at 16
// (/bits:64). /styled:0 lays every drawing with the plain over; /styled:1
// gives every column an opacity and a colour filter (the scene renders
// them) and makes column 20 a clipping mask over column 21 and the two
// alpha-locked columns after it. frame_ms is the mean time of a frame; the
// styled frame should take under 1.5 times the plain one.
//
// The drawings are 960x540 pictures (a half-transparent band, an opaque
// disc, clear elsewhere), ten of them shared by the columns, spread over the
// frame; every other column stands half a pixel off the grid.

#include "benchmain.h"
#include "kravoscene.h"
#include "levelproperties.h"
#include "scenefx.h"
#include "tcamera.h"
#include "tdoubleparam.h"
#include "timage.h"
#include "traster.h"
#include "trenderer.h"
#include "trendersettings.h"
#include "tsceneproperties.h"
#include "tstageobject.h"
#include "tstageobjectid.h"
#include "txshcell.h"
#include "txshcolumn.h"
#include "txsheet.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace CompositingBench {

const int Width = 1920, Height = 1080, Columns = 50, Drawings = 10;
const int DrawingLx = 960, DrawingLy = 540;

TImageP drawing(int k) {
  TRaster32P raster(DrawingLx, DrawingLy);
  raster->clear();
  const TPixel32 band((k * 53) % 128, (k * 29) % 128, 100, 128);  // premultiplied
  const int y0 = (k * 41) % (DrawingLy - DrawingLy / 4);
  for (int y = y0; y < y0 + DrawingLy / 4; ++y)
    std::fill(raster->pixels(y), raster->pixels(y) + DrawingLx, band);
  const TPixel32 disc((k * 97) % 256, (k * 71) % 256, (k * 13) % 256, 255);
  const int cx = DrawingLx / 2 + (k * 37) % 200 - 100, cy = DrawingLy / 2, r = DrawingLy / 3;
  for (int y = cy - r; y < cy + r; ++y)
    for (int x = cx - r; x < cx + r; ++x)
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r) raster->pixels(y)[x] = disc;
  TRasterImageP image(new TRasterImage(raster));
  image->setDpi(120, 120);
  return image;
}

KravoScene *buildScene(bool styled) {
  auto *scene     = new KravoScene();
  TCamera *camera = scene->getCurrentCamera();
  camera->setSize(TDimensionD(16, 9));
  camera->setRes(TDimension(Width, Height));
  TXsheet *xsh = scene->getXsheet();
  std::vector<TXshSimpleLevel *> levels;
  for (int k = 0; k < Drawings; ++k) {
    TXshSimpleLevel *sl =
        scene->createNewLevel(OVL_XSHLEVEL, L"d" + std::to_wstring(k))->getSimpleLevel();
    sl->getProperties()->setDpiPolicy(LevelOptions::DP_CustomDpi);
    sl->getProperties()->setDpi(120);
    sl->setFrame(TFrameId(1), drawing(k));
    levels.push_back(sl);
  }
  for (int c = 0; c < Columns; ++c) {
    xsh->setCell(0, c, TXshCell(levels[c % Drawings], TFrameId(1)));
    // Stage units are pixels at 120 dpi; inches here.
    TStageObject *object = xsh->getStageObject(TStageObjectId::ColumnId(c));
    const double dx = ((c * 131) % 960 - 480 + (c % 2 ? 0.5 : 0)) / 120.0;
    const double dy = ((c * 71) % 540 - 270) / 120.0;
    object->getParam(TStageObject::T_X)->setDefaultValue(dx);
    object->getParam(TStageObject::T_Y)->setDefaultValue(dy);
    if (!styled) continue;
    TXshColumn *column = xsh->getColumn(c);
    column->setOpacity((unsigned char)(60 + (c * 37) % 190));
    column->setColorFilterId(1 + c % 6);
  }
  if (styled) {
    scene->getProperties()->enableColumnColorFilterOnRender(true);
    xsh->getColumn(20)->setIsMask(true);
    xsh->getColumn(22)->setAlphaLocked(true);
    xsh->getColumn(23)->setAlphaLocked(true);
  }
  return scene;
}

void BM_CompositeFrame(benchmark::State &state) {
  const bool styled = state.range(0) != 0;
  const int bits    = int(state.range(1));
  std::unique_ptr<KravoScene> scene(buildScene(styled));
  TXsheet *xsh = scene->getXsheet();
  TRenderSettings info;
  info.m_affine    = getCameraRenderAffine(xsh, 0, 1);
  info.m_cameraBox = getCameraRenderBox(xsh, 1);
  info.m_bpp       = bits;
  double totalMs   = 0;
  int frames       = 0;
  for (auto _ : state) {
    // Built on this thread as the renderer's owner builds it; only the
    // computation is timed, as a worker does it.
    const TFxP fx    = buildSceneFx(scene.get(), xsh, 0, 1, false);
    const auto start = std::chrono::steady_clock::now();
    const TRasterP frame = TRenderer::renderFrame(fx, 0, info);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(frame.getPointer());
    state.SetIterationTime(ms / 1000.0);
    totalMs += ms;
    ++frames;
  }
  state.counters["frame_ms"] = frames ? totalMs / frames : 0;
}
BENCHMARK(BM_CompositeFrame)
    ->ArgNames({"styled", "bits"})
    ->ArgsProduct({{0, 1}, {32, 64}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace CompositingBench

int main(int argc, char **argv) { return runCoreBenchmarks(argc, argv); }
