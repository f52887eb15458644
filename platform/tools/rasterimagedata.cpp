#include "rasterimagedata.h"

#include "kravoscene.h"
#include "stage.h"
#include "strokesdata.h"
#include "tcamera.h"
#include "toolutils.h"
#include "vectorizercore.h"

RasterImageData::RasterImageData() {}

RasterImageData::~RasterImageData() {}

void RasterImageData::setCommonData(TPalette *palette, double dpiX, double dpiY,
                                    const TDimension &dim, const std::vector<TRectD> &rects,
                                    const std::vector<TStroke> &strokes,
                                    const std::vector<TStroke> &originalStrokes,
                                    const TAffine &transformation) {
  m_palette         = palette ? palette->clone() : nullptr;
  m_dpiX            = dpiX;
  m_dpiY            = dpiY;
  m_dim             = dim;
  m_rects           = rects;
  m_strokes         = strokes;
  m_originalStrokes = originalStrokes;
  m_transformation  = transformation;
}

void RasterImageData::copyCommonData(const RasterImageData &other) {
  setCommonData(other.m_palette.getPointer(), other.m_dpiX, other.m_dpiY, other.m_dim,
                other.m_rects, other.m_strokes, other.m_originalStrokes, other.m_transformation);
}

TRectD RasterImageData::getBBox() const {
  TRectD box;
  for (const TRectD &rect : m_rects) box += rect;
  for (const TStroke &stroke : m_strokes) box += stroke.getBBox();
  return box;
}

StrokesData *RasterImageData::tracedStrokes(const TImageP &raster, KravoScene *scene) const {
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

void KravoImageData::setData(const TRasterP &copiedRaster, TPalette *palette, double dpiX,
                             double dpiY, const TDimension &dim, const std::vector<TRectD> &rects,
                             const std::vector<TStroke> &strokes,
                             const std::vector<TStroke> &originalStrokes,
                             const TAffine &transformation) {
  m_copiedRaster = copiedRaster;
  setCommonData(palette, dpiX, dpiY, dim, rects, strokes, originalStrokes, transformation);
}

void KravoImageData::getData(TRasterP &copiedRaster, double &dpiX, double &dpiY,
                             std::vector<TRectD> &rects, std::vector<TStroke> &strokes,
                             std::vector<TStroke> &originalStrokes, TAffine &transformation,
                             TPalette *targetPalette) const {
  dpiX            = m_dpiX;
  dpiY            = m_dpiY;
  rects           = m_rects;
  strokes         = m_strokes;
  originalStrokes = m_originalStrokes;
  transformation  = m_transformation;
  if (!m_copiedRaster) {
    copiedRaster = TRasterP();
    return;
  }
  TRasterCM32P copy(m_copiedRaster->clone());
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
  copiedRaster = copy;
}

StrokesData *KravoImageData::toStrokesData(KravoScene *scene) const {
  if (!m_copiedRaster) return new StrokesData(new TVectorImage);
  return tracedStrokes(TKravoImageP(m_copiedRaster, TRect()), scene);
}

int KravoImageData::getMemorySize() const {
  return m_copiedRaster ? m_copiedRaster->getLx() * m_copiedRaster->getLy() * 4 : 0;
}

KravoImageData *KravoImageData::clone() const {
  KravoImageData *data = new KravoImageData;
  data->m_copiedRaster = m_copiedRaster ? TRasterCM32P(m_copiedRaster->clone()) : TRasterCM32P();
  data->copyCommonData(*this);
  return data;
}

FullColorImageData::FullColorImageData() {}

FullColorImageData::~FullColorImageData() {}

void FullColorImageData::setData(const TRasterP &copiedRaster, TPalette *palette, double dpiX,
                                 double dpiY, const TDimension &dim,
                                 const std::vector<TRectD> &rects,
                                 const std::vector<TStroke> &strokes,
                                 const std::vector<TStroke> &originalStrokes,
                                 const TAffine &transformation) {
  m_copiedRaster = copiedRaster;
  setCommonData(palette, dpiX, dpiY, dim, rects, strokes, originalStrokes, transformation);
}

void FullColorImageData::getData(TRasterP &copiedRaster, double &dpiX, double &dpiY,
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

StrokesData *FullColorImageData::toStrokesData(KravoScene *scene) const {
  if (!m_copiedRaster) return new StrokesData(new TVectorImage);
  return tracedStrokes(TRasterImageP(m_copiedRaster), scene);
}

int FullColorImageData::getMemorySize() const {
  return m_copiedRaster
             ? m_copiedRaster->getLx() * m_copiedRaster->getLy() * m_copiedRaster->getPixelSize()
             : 0;
}

FullColorImageData *FullColorImageData::clone() const {
  FullColorImageData *data = new FullColorImageData;
  data->m_copiedRaster     = m_copiedRaster ? m_copiedRaster->clone() : TRasterP();
  data->copyCommonData(*this);
  return data;
}
