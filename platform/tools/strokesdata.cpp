#include "strokesdata.h"

#include "rasterimagedata.h"
#include "stage.h"
#include "timageutils.h"
#include "toolutils.h"
#include "tpalette.h"
#include "trop.h"

#include <cmath>

namespace {

// The strokes drawn into ink at dpi; rect receives the world rectangle (in
// pixels at that dpi) the ink covers.
TKravoImageP drawnStrokes(const TVectorImageP &strokes, TPointD dpi, TRectD &rect) {
  if (dpi.x <= 0 || dpi.y <= 0) dpi = TPointD(Stage::inch, Stage::inch);
  const TAffine scale(dpi.x / Stage::inch, 0, 0, 0, dpi.y / Stage::inch, 0);
  const TRectD box = scale * strokes->getBBox();
  if (box.isEmpty()) return TKravoImageP();
  rect = TRectD(std::floor(box.x0), std::floor(box.y0), std::ceil(box.x1), std::ceil(box.y1));
  return KravoImageUtils::vectorToKravoImage(strokes, scale, strokes->getPalette(), rect.getP00(),
                                             TDimension(int(rect.getLx()), int(rect.getLy())),
                                             nullptr, true);
}

}  // namespace

StrokesData::StrokesData(TVectorImage *image) : m_image(image) {}

StrokesData::~StrokesData() {}

StrokesData *StrokesData::clone() const {
  if (!m_image) return new StrokesData();
  TVectorImageP copy(m_image->cloneImage());
  return new StrokesData(copy.getPointer());
}

void StrokesData::getImage(const TVectorImageP &image, std::set<int> &indices, bool insert) const {
  if (!image || !m_image) return;
  const int count = m_image->getStrokeCount();
  if (!insert && int(indices.size()) != count) return;
  std::set<int> styles;
  for (int i = 0; i < count; ++i) styles.insert(m_image->getStroke(i)->getStyle());
  const std::map<int, int> table =
      ToolUtils::mergeStyles(image->getPalette(), m_image->getPalette(), styles);

  QMutexLocker lock(image->getMutex());
  auto target = indices.begin();
  for (int i = 0; i < count; ++i) {
    TStroke *stroke = new TStroke(*m_image->getStroke(i));
    stroke->setStyle(table.at(stroke->getStyle()));
    if (insert) {
      indices.insert(image->addStroke(stroke));
      continue;
    }
    const int index = *target++;
    image->removeStroke(index);
    image->insertStroke(index, stroke);
  }
}

KravoImageData *StrokesData::toKravoImageData(const TKravoImageP &image) const {
  if (!m_image || !image) return nullptr;
  double dpiX = 0, dpiY = 0;
  image->getDpi(dpiX, dpiY);
  if (dpiX <= 0 || dpiY <= 0) dpiX = dpiY = Stage::inch;
  TRectD rect;
  TKravoImageP ink = drawnStrokes(m_image, TPointD(dpiX, dpiY), rect);
  if (!ink) return nullptr;
  KravoImageData *data = new KravoImageData;
  const TRasterCM32P raster = image->getRaster();
  data->setData(ink->getRaster(), m_image->getPalette(), dpiX, dpiY,
                raster ? raster->getSize() : TDimension(), {rect}, {}, {}, TAffine());
  return data;
}

FullColorImageData *StrokesData::toFullColorImageData(const TRasterImageP &image) const {
  if (!m_image || !image) return nullptr;
  double dpiX = 0, dpiY = 0;
  image->getDpi(dpiX, dpiY);
  if (dpiX <= 0 || dpiY <= 0) dpiX = dpiY = Stage::inch;
  TRectD rect;
  TKravoImageP ink = drawnStrokes(m_image, TPointD(dpiX, dpiY), rect);
  if (!ink) return nullptr;
  TRaster32P colors(ink->getRaster()->getLx(), ink->getRaster()->getLy());
  TRop::convert(colors, ink->getRaster(), m_image->getPalette());
  FullColorImageData *data = new FullColorImageData;
  const TRasterP raster    = image->getRaster();
  data->setData(colors, m_image->getPalette(), dpiX, dpiY,
                raster ? raster->getSize() : TDimension(), {rect}, {}, {}, TAffine());
  return data;
}
