#pragma once

// Growing or cropping the canvas of every frame of a level of drawings around
// an anchor, as one undo block, and the length conversions of its dialog.

#include "tgeometry.h"
#include "timage.h"
#include "tundo.h"

#include "txshsimplelevel.h"

#include <QString>

class TMeasure;

// The anchor: row (0 top, 1 middle, 2 bottom) then column (0 left, 1 centre,
// 2 right).
enum PeggingPositions { e00 = 0, e01, e02, e10, e11, e12, e20, e21, e22 };

// A measured length in unit ("pixel", "mm", "cm", "field", "inch") to whole
// pixels at dpi, halves away from zero.
int getPixelLength(double measuredLength, TMeasure *measure, double dpi, const QString &unit);
// Pixels to a length in unit at dpi.
double getMeasuredLength(int pixelLength, TMeasure *measure, double dpi, const QString &unit);

// Where the old raster's bottom-left pixel lands in the new one.
TPoint canvasOffset(const TDimension &oldDim, const TDimension &newDim, PeggingPositions anchor);

// Every raster and colour-mapped frame gets a new canvas of newDim holding its
// old picture at the anchor; other frames stay. One undo block, and the
// level's resolution becomes newDim.
void resizeLevelCanvas(TXshSimpleLevel *level, const TDimension &newDim, PeggingPositions anchor);

// One frame's picture before and after; both are kept in the image cache.
class ResizeCanvasUndo final : public TUndo {
  TXshSimpleLevelP m_level;
  TFrameId m_fid;
  QString m_oldImageId, m_newImageId;
  TDimension m_oldDim, m_newDim;
  int m_undoSize;
  static int m_idCount;

public:
  ResizeCanvasUndo(const TXshSimpleLevelP &level, const TFrameId &fid, const TImageP &oldImage,
                   const TImageP &newImage, const TDimension &oldDim, const TDimension &newDim);
  ~ResizeCanvasUndo() override;

  int getSize() const override { return m_undoSize; }
  void undo() const override;
  void redo() const override;
};
