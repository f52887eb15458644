#include "renderbudget.h"

#include "movierenderer.h"
#include "scenefx.h"
#include "tgeometry.h"
#include "tmemory.h"

#include <cmath>

qint64 renderFramesInFlightBytes(TXsheet *xsh, int shrink, int bpp, int threadCount) {
  const TRectD camera = getCameraRenderBox(xsh, shrink);
  const qint64 frameBytes =
      qint64(std::lround(camera.getLx())) * qint64(std::lround(camera.getLy())) * (bpp == 64 ? 8 : 4);
  // A frame in flight holds about two camera-sized pictures: its drawings
  // composited and its result, then the picture being encoded.
  return 2 * frameBytes * MovieRenderer::framesInFlight(threadCount);
}

qint64 renderCacheBudget(TXsheet *xsh, int shrink, int bpp, int threadCount, qint64 usableBytes) {
  return TMemory::budgetBeside(usableBytes,
                               renderFramesInFlightBytes(xsh, shrink, bpp, threadCount));
}
