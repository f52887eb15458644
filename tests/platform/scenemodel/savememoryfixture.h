#pragma once

// Saving a long level of big pictures takes its frames one at a time: the
// memory it holds follows the image cache's budget, not the level's length.

#include "tiio.h"
#include "timage.h"
#include "timagecache.h"
#include "tlevelio.h"
#include "tpalette.h"
#include "traster.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace SaveMemoryFixture {

inline const int Width = 1920, Height = 1080, Frames = 300;

// A whole picture of one colour, its ink (or red) the frame's mark.
inline TImageP bigFrame(const QString &type, int mark, TPalette *palette) {
  if (type == "wbn") {
    TRasterCM32P raster(Width, Height);
    raster->fill(TPixelCM32(mark % 256, 0, 0));
    TKravoImageP image(raster, raster->getBounds());
    image->setPalette(palette);
    return image;
  }
  TRaster32P raster(Width, Height);
  raster->fill(TPixel32(mark % 256, 40, 80, 255));
  return TRasterImageP(TRasterP(raster));
}

inline int markOf(const TImageP &image) {
  if (TKravoImageP kravo = image) return kravo->getCMapped()->pixels(Height / 2)[Width / 2].getInk();
  if (TRasterImageP raster = image) return TRaster32P(raster->getRaster())->pixels(Height / 2)[Width / 2].r;
  return -1;
}

// Saves, in a process of its own, 300 frames of 1080p drawn and not yet
// saved (2.4 GB of pictures) under a budget of 256 MB, as a level of type
// named file in folder; the cache keeps most of them in its folder. The
// save's peak stays under 1 GB and every frame is written.
inline void saveLongLevelWithinTheBudget(const QString &type, const QString &folder,
                                         const QString &file) {
  QVERIFY(QDir().mkpath(folder));
  const TFilePath path(folder + "/" + file);
  TImageCache *cache = TImageCache::instance();
  cache->setRootDir(TFilePath(folder + "/cache"));

  const pid_t saver = ::fork();
  QVERIFY(saver >= 0);
  if (saver == 0) {
    int status = 1;
    try {
      cache->setBudget(qint64(256) << 20);
      TPaletteP palette(new TPalette);
      TXshSimpleLevelP level(new TXshSimpleLevel(L"drawn"));
      level->setType(type == "wbn" ? KVX_XSHLEVEL : OVL_XSHLEVEL);
      level->setPalette(palette.getPointer());
      for (int i = 1; i <= Frames; ++i)
        level->setFrame(TFrameId(i), bigFrame(type, i, palette.getPointer()));
      level->setPath(path);
      level->save();
      status = 0;
    } catch (...) {
    }
    cache->clear(true);
    ::_exit(status);
  }
  int status          = 0;
  struct rusage usage = {};
  pid_t done          = 0;
  do
    done = ::wait4(saver, &status, 0, &usage);
  while (done < 0 && errno == EINTR);
  QVERIFY2(done == saver, std::strerror(errno));
  QVERIFY(WIFEXITED(status));
  QCOMPARE(WEXITSTATUS(status), 0);
  const qint64 peakMB = qint64(usage.ru_maxrss) >> 10;
  qInfo("peak %lld MB", peakMB);
  QVERIFY2(peakMB < 1024, qPrintable(QString("peak %1 MB").arg(peakMB)));

  // Every frame was written, each its own picture.
  TLevelReaderP reader(path);
  QVERIFY(reader);
  const TLevelP info = reader->loadInfo();
  QVERIFY(info);
  QCOMPARE(info->getFrameCount(), Frames);
  for (int i : {1, 150, Frames}) {
    TSmartPointerT<TImageReader> frame = reader->getFrameReader(TFrameId(i));
    QVERIFY(frame);
    // Within what a lossy format changes of a flat colour.
    const int mark = markOf(frame->load());
    QVERIFY2(std::abs(mark - i % 256) <= 2, qPrintable(QString("frame %1: %2").arg(i).arg(mark)));
  }
}

}  // namespace SaveMemoryFixture
