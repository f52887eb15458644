#include "strokesdata.h"

#include "rasterimagedata.h"
#include "stage.h"
#include "timageutils.h"
#include "toolutils.h"
#include "tpalette.h"
#include "trop.h"

#include <cmath>
#include <memory>

namespace {

// The strokes drawn into ink at the image's dpi (the standard one when it
// has none) into data, placed where they lie; false without ink.
bool drawInto(RasterImageData &data, const TVectorImageP &strokes, const TImageP &image,
              bool fullColor) {
  double dpiX = 0, dpiY = 0;
  TRasterP raster;
  if (TKravoImageP ki = image) {
    ki->getDpi(dpiX, dpiY);
    raster = ki->getRaster();
  } else if (TRasterImageP ri = image) {
    ri->getDpi(dpiX, dpiY);
    raster = ri->getRaster();
  }
  if (dpiX <= 0 || dpiY <= 0) dpiX = dpiY = Stage::inch;
  const TAffine scale(dpiX / Stage::inch, 0, 0, 0, dpiY / Stage::inch, 0);
  const TRectD box = scale * strokes->getBBox();
  if (box.isEmpty()) return false;
  const TRectD rect(std::floor(box.x0), std::floor(box.y0), std::ceil(box.x1), std::ceil(box.y1));
  TKravoImageP ink = KravoImageUtils::vectorToKravoImage(
      strokes, scale, strokes->getPalette(), rect.getP00(),
      TDimension(int(rect.getLx()), int(rect.getLy())), nullptr, true);
  TRasterP pixels = ink->getRaster();
  if (fullColor) {
    TRaster32P colors(pixels->getLx(), pixels->getLy());
    TRop::convert(colors, ink->getRaster(), strokes->getPalette());
    pixels = colors;
  }
  data.setData(pixels, strokes->getPalette(), dpiX, dpiY,
               raster ? raster->getSize() : TDimension(), {rect}, {}, {}, TAffine());
  return true;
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
  std::unique_ptr<KravoImageData> data(new KravoImageData);
  return drawInto(*data, m_image, image, false) ? data.release() : nullptr;
}

FullColorImageData *StrokesData::toFullColorImageData(const TRasterImageP &image) const {
  if (!m_image || !image) return nullptr;
  std::unique_ptr<FullColorImageData> data(new FullColorImageData);
  return drawInto(*data, m_image, image, true) ? data.release() : nullptr;
}
