#include "rasterimagedata.h"

#include "kravoscene.h"
#include "stage.h"
#include "strokesdata.h"
#include "tcamera.h"
#include "toolutils.h"
#include "vectorizercore.h"

RasterImageData::RasterImageData() {}

RasterImageData::~RasterImageData() {}

void RasterImageData::setData(const TRasterP &copiedRaster, TPalette *palette, double dpiX,
                              double dpiY, const TDimension &dim,
                              const std::vector<TRectD> &rects,
                              const std::vector<TStroke> &strokes,
                              const std::vector<TStroke> &originalStrokes,
                              const TAffine &transformation) {
  m_copiedRaster    = copiedRaster;
  m_palette         = palette ? palette->clone() : nullptr;
  m_dpiX            = dpiX;
  m_dpiY            = dpiY;
  m_dim             = dim;
  m_rects           = rects;
  m_strokes         = strokes;
  m_originalStrokes = originalStrokes;
  m_transformation  = transformation;
}

void RasterImageData::copyFrom(const RasterImageData &other) {
  setData(other.m_copiedRaster ? other.m_copiedRaster->clone() : TRasterP(),
          other.m_palette.getPointer(), other.m_dpiX, other.m_dpiY, other.m_dim, other.m_rects,
          other.m_strokes, other.m_originalStrokes, other.m_transformation);
}

void RasterImageData::getData(TRasterP &copiedRaster, double &dpiX, double &dpiY,
                              std::vector<TRectD> &rects, std::vector<TStroke> &strokes,
                              std::vector<TStroke> &originalStrokes, TAffine &transformation,
                              TPalette *) const {
  copiedRaster    = m_copiedRaster ? m_copiedRaster->clone() : TRasterP();
  dpiX            = m_dpiX;
  dpiY            = m_dpiY;
  rects           = m_rects;
  strokes         = m_strokes;
  originalStrokes = m_originalStrokes;
  transformation  = m_transformation;
}

int RasterImageData::getMemorySize() const {
  return m_copiedRaster
             ? m_copiedRaster->getLx() * m_copiedRaster->getLy() * m_copiedRaster->getPixelSize()
             : 0;
}

TRectD RasterImageData::getBBox() const {
  TRectD box;
  for (const TRectD &rect : m_rects) box += rect;
  for (const TStroke &stroke : m_strokes) box += stroke.getBBox();
  return box;
}

StrokesData *RasterImageData::toStrokesData(KravoScene *scene) const {
  const TRasterCM32P cm = m_copiedRaster;
  const TImageP raster  = cm ? TImageP(TKravoImageP(cm, TRect()))
                             : m_copiedRaster ? TImageP(TRasterImageP(m_copiedRaster)) : TImageP();
  if (!raster) return new StrokesData(new TVectorImage);
  TPointD dpi(m_dpiX, m_dpiY);
  if ((dpi.x == 0 || dpi.y == 0) && scene) dpi = scene->getCurrentCamera()->getDpi();
  if (dpi.x == 0 || dpi.y == 0) dpi = TPointD(Stage::inch, Stage::inch);
  // Traced pixels sit where the copied pixels sat, then go to stage units.
  VectorizerConfiguration config;
  config.m_affine = TScale(Stage::inch / dpi.x, Stage::inch / dpi.y) * m_transformation *
                    TTranslation(getBBox().x0, getBBox().y0);
  config.m_thickScale = Stage::inch / dpi.x;
  TPaletteP palette(m_palette ? m_palette->clone() : new TPalette);
  TVectorImageP traced = VectorizerCore().vectorize(raster, config, palette.getPointer());
  return new StrokesData(traced ? traced.getPointer() : new TVectorImage);
}

KravoImageData::KravoImageData() {}

KravoImageData::~KravoImageData() {}

void KravoImageData::getData(TRasterP &copiedRaster, double &dpiX, double &dpiY,
                             std::vector<TRectD> &rects, std::vector<TStroke> &strokes,
                             std::vector<TStroke> &originalStrokes, TAffine &transformation,
                             TPalette *targetPalette) const {
  RasterImageData::getData(copiedRaster, dpiX, dpiY, rects, strokes, originalStrokes,
                           transformation, targetPalette);
  TRasterCM32P copy = copiedRaster;
  if (!copy) return;
  std::set<int> used;
  for (int y = 0; y < copy->getLy(); ++y)
    for (int x = 0; x < copy->getLx(); ++x) {
      const TPixelCM32 &p = copy->pixels(y)[x];
      if (p.getTone() < 255) used.insert(p.getInk());
      if (p.getPaint()) used.insert(p.getPaint());
    }
  const std::map<int, int> table =
      ToolUtils::mergeStyles(targetPalette, m_palette.getPointer(), used);
  for (int y = 0; y < copy->getLy(); ++y)
    for (int x = 0; x < copy->getLx(); ++x) {
      TPixelCM32 &p = copy->pixels(y)[x];
      if (p.getTone() < 255) p.setInk(table.at(p.getInk()));
      if (p.getPaint()) p.setPaint(table.at(p.getPaint()));
    }
}

KravoImageData *KravoImageData::clone() const {
  KravoImageData *data = new KravoImageData;
  data->copyFrom(*this);
  return data;
}

FullColorImageData::FullColorImageData() {}

FullColorImageData::~FullColorImageData() {}

FullColorImageData *FullColorImageData::clone() const {
  FullColorImageData *data = new FullColorImageData;
  data->copyFrom(*this);
  return data;
}
