#pragma once

// Raster selections on the clipboard: the selected pixels with where they
// sat in their drawing.

#include "rkmimedata.h"
#include "tgeometry.h"
#include "timage.h"
#include "tpalette.h"

#include <vector>

class KravoScene;
class StrokesData;

class RasterImageData : public RkMimeData {
  Q_OBJECT

public:
  RasterImageData();
  ~RasterImageData() override;

  // Keeps copiedRaster (colour-mapped for KravoImageData, full colour for
  // FullColorImageData) and a copy of palette.
  void setData(const TRasterP &copiedRaster, TPalette *palette, double dpiX, double dpiY,
               const TDimension &dim, const std::vector<TRectD> &rects,
               const std::vector<TStroke> &strokes, const std::vector<TStroke> &originalStrokes,
               const TAffine &transformation);

  // The content to lay over a drawing whose palette is targetPalette: the
  // pixels (a copy), the dpi they were taken at, the selected rectangles and
  // the selection's outline strokes (as moved and as first drawn) in world
  // coordinates of the source drawing, and the transformation the selection
  // had. Colour-mapped content has its styles merged into targetPalette and
  // renumbered to fit it.
  virtual void getData(TRasterP &copiedRaster, double &dpiX, double &dpiY,
                       std::vector<TRectD> &rects, std::vector<TStroke> &strokes,
                       std::vector<TStroke> &originalStrokes, TAffine &transformation,
                       TPalette *targetPalette) const;
  // The content traced into strokes (dark opaque full-colour pixels trace in
  // style 1), placed in stage units of the scene (whose camera gives the dpi
  // when the record has none). Owned by the caller.
  StrokesData *toStrokesData(KravoScene *scene) const;
  // Bytes held by the pixels.
  int getMemorySize() const;
  RasterImageData *clone() const override = 0;

  // The size of the drawing the selection was taken from, in pixels.
  TDimension getDim() const { return m_dim; }
  TPointD getDpi() const { return TPointD(m_dpiX, m_dpiY); }
  // The palette of the source drawing; may be null.
  TPalette *getPalette() const { return m_palette.getPointer(); }

protected:
  // A copy of everything, the pixels cloned.
  void copyFrom(const RasterImageData &other);
  // Where the copied pixels sit in the source drawing's world: the union of
  // the rectangles and the outline strokes, before the transformation.
  TRectD getBBox() const;

  TRasterP m_copiedRaster;
  double m_dpiX = 0, m_dpiY = 0;
  std::vector<TRectD> m_rects;
  std::vector<TStroke> m_strokes;
  std::vector<TStroke> m_originalStrokes;
  TAffine m_transformation;
  TDimension m_dim;
  TPaletteP m_palette;
};

// Pixels of a colour-mapped drawing.
class KravoImageData final : public RasterImageData {
  Q_OBJECT

public:
  KravoImageData();
  ~KravoImageData() override;

  void getData(TRasterP &copiedRaster, double &dpiX, double &dpiY, std::vector<TRectD> &rects,
               std::vector<TStroke> &strokes, std::vector<TStroke> &originalStrokes,
               TAffine &transformation, TPalette *targetPalette) const override;
  KravoImageData *clone() const override;
};

// Pixels of a full-colour drawing (or a picture from another program); the
// palette does not matter to them.
class FullColorImageData final : public RasterImageData {
  Q_OBJECT

public:
  FullColorImageData();
  ~FullColorImageData() override;

  FullColorImageData *clone() const override;
};
