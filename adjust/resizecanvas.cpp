#include "resizecanvas.h"

#include "icongenerator.h"

#include "tapp.h"
#include "txshlevelhandle.h"
#include "levelproperties.h"

#include "timagecache.h"
#include "trop.h"
#include "tunit.h"

#include <QCursor>
#include <QGuiApplication>

#include <algorithm>
#include <cstring>

namespace {

int half(int d) { return int(d * 0.5); }

void refreshFrame(TXshSimpleLevel *level, const TFrameId &fid) {
  IconGenerator::instance()->invalidate(level, fid, false);
  level->setDirtyFlag(true);
}

// The level's resolution, with its own record: when it rode on the first
// frame's record, a level whose first frame held no picture never got its old
// resolution back on undo.
class ResizeCanvasResolutionUndo final : public TUndo {
  TXshSimpleLevelP m_level;
  TDimension m_oldDim, m_newDim;

  void apply(const TDimension &dim) const {
    m_level->getProperties()->setImageRes(dim);
    m_level->setDirtyFlag(true);
    IconGenerator::instance()->invalidateSceneIcon();
    TApp::instance()->getCurrentLevel()->notifyCanvasSizeChange();
  }

public:
  ResizeCanvasResolutionUndo(TXshSimpleLevel *level, const TDimension &oldDim,
                             const TDimension &newDim)
      : m_level(level), m_oldDim(oldDim), m_newDim(newDim) {}
  int getSize() const override { return int(sizeof(*this)); }
  void undo() const override { apply(m_oldDim); }
  void redo() const override { apply(m_newDim); }
  QString getHistoryString() override {
    return QObject::tr("Canvas Size  %1").arg(QString::fromStdWString(m_level->getName()));
  }
};

// Fills with the byte only where the old picture will not be copied: the copy
// writes the rest, and filling it too doubled the memory traffic of a resize.
void fillOutside(const TRasterP &ras, const TPoint &offset, const TDimension &oldDim, int byte) {
  const int lx = ras->getLx(), ly = ras->getLy(), pixelSize = ras->getPixelSize();
  const int x0 = std::max(offset.x, 0), x1 = std::min(offset.x + oldDim.lx, lx);
  const int y0 = std::max(offset.y, 0), y1 = std::min(offset.y + oldDim.ly, ly);
  for (int y = 0; y < ly; ++y) {
    UCHAR *row = ras->getRawData(0, y);
    if (y < y0 || y >= y1 || x0 >= x1) {
      std::memset(row, byte, size_t(lx) * pixelSize);
      continue;
    }
    std::memset(row, byte, size_t(x0) * pixelSize);
    std::memset(row + size_t(x1) * pixelSize, byte, size_t(lx - x1) * pixelSize);
  }
}

int rasterBytes(const TImageP &image) {
  TRasterP ras;
  if (auto *ri = dynamic_cast<TRasterImage *>(image.getPointer()))
    ras = ri->getRaster();
  else if (auto *ki = dynamic_cast<TKravoImage *>(image.getPointer()))
    ras = ki->getCMapped();
  return ras ? ras->getLx() * ras->getLy() * ras->getPixelSize() : 0;
}

}  // namespace

int getPixelLength(double measuredLength, TMeasure *measure, double dpi, const QString &unit) {
  double v = measuredLength;
  if (unit != "pixel") {
    if (unit == "field") v *= 0.5;
    if (measure) v = measure->getCurrentUnit()->convertFrom(v);
    v *= dpi;
  }
  return int(v < 0 ? v - 0.5 : v + 0.5);
}

double getMeasuredLength(int pixelLength, TMeasure *measure, double dpi, const QString &unit) {
  if (unit == "pixel") return pixelLength;
  double v = dpi > 0 ? pixelLength / dpi : 0;
  if (measure) v = measure->getCurrentUnit()->convertTo(v);
  if (unit == "field") v *= 2;
  return v;
}

TPoint canvasOffset(const TDimension &oldDim, const TDimension &newDim, PeggingPositions anchor) {
  const int dx = newDim.lx - oldDim.lx, dy = newDim.ly - oldDim.ly;
  switch (anchor) {
  case e00: return TPoint(0, dy);
  case e01: return TPoint(half(dx), dy);
  case e02: return TPoint(dx, dy);
  case e10: return TPoint(0, half(dy));
  case e11: return TPoint(half(dx), half(dy));
  case e12: return TPoint(dx, half(dy));
  case e20: return TPoint(0, 0);
  case e21: return TPoint(half(dx), 0);
  case e22: return TPoint(dx, 0);
  }
  return TPoint(0, 0);
}

void resizeLevelCanvas(TXshSimpleLevel *level, const TDimension &newDim, PeggingPositions anchor) {
  if (!level) return;
  QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  const TDimension oldDim = level->getResolution();
  const TPoint offset     = canvasOffset(oldDim, newDim, anchor);
  const TXshSimpleLevelP levelP(level);

  TUndoManager::manager()->beginBlock();
  for (const TFrameId &fid : level->getFids()) {
    const TImageP image = level->getFrame(fid, true);
    TImageP newImage;
    if (auto *ri = dynamic_cast<TRasterImage *>(image.getPointer())) {
      const TRasterP ras = ri->getRaster()->create(newDim.lx, newDim.ly);
      // With matte the new area is transparent; greyscale gains white.
      fillOutside(ras, offset, ri->getRaster()->getSize(), ras->getPixelSize() > 3 ? 0 : 0xFF);
      ras->copy(ri->getRaster(), offset);
      auto *out = new TRasterImage(ras);
      double dpix, dpiy;
      ri->getDpi(dpix, dpiy);
      out->setDpi(dpix, dpiy);
      newImage = out;
    } else if (auto *ki = dynamic_cast<TKravoImage *>(image.getPointer())) {
      TRasterCM32P ras(newDim.lx, newDim.ly);
      ras->clear();
      ras->copy(ki->getCMapped(), offset);
      TRect saveBox;
      TRop::computeBBox(ras, saveBox);
      auto *out = new TKravoImage(ras, saveBox);
      double dpix, dpiy;
      ki->getDpi(dpix, dpiy);
      out->setDpi(dpix, dpiy);
      out->setPalette(ki->getPalette());
      newImage = out;
    }
    if (newImage) {
      level->setFrame(fid, newImage);
      TUndoManager::manager()->add(
          new ResizeCanvasUndo(levelP, fid, image, newImage, oldDim, newDim));
    }
    refreshFrame(level, fid);
  }
  auto *resolution = new ResizeCanvasResolutionUndo(level, oldDim, newDim);
  resolution->redo();
  TUndoManager::manager()->add(resolution);
  TUndoManager::manager()->endBlock();
  QGuiApplication::restoreOverrideCursor();
}

int ResizeCanvasUndo::m_idCount = 0;

ResizeCanvasUndo::ResizeCanvasUndo(const TXshSimpleLevelP &level, const TFrameId &fid,
                                   const TImageP &oldImage, const TImageP &newImage,
                                   const TDimension &oldDim, const TDimension &newDim)
    : m_level(level), m_fid(fid), m_oldDim(oldDim), m_newDim(newDim) {
  const int n  = m_idCount++;
  m_oldImageId = "ResizeCanvasUndo_oldImage_" + QString::number(n);
  m_newImageId = "ResizeCanvasUnd_newImage_" + QString::number(n);
  TImageCache::instance()->add(m_oldImageId, oldImage, true);
  TImageCache::instance()->add(m_newImageId, newImage, true);
  m_undoSize = rasterBytes(oldImage) + rasterBytes(newImage);
}

ResizeCanvasUndo::~ResizeCanvasUndo() {
  TImageCache::instance()->remove(m_oldImageId);
  TImageCache::instance()->remove(m_newImageId);
}

void ResizeCanvasUndo::undo() const {
  m_level->setFrame(m_fid, TImageCache::instance()->get(m_oldImageId, true));
  refreshFrame(m_level.getPointer(), m_fid);
}

void ResizeCanvasUndo::redo() const {
  m_level->setFrame(m_fid, TImageCache::instance()->get(m_newImageId, true));
  refreshFrame(m_level.getPointer(), m_fid);
}
