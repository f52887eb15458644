#pragma once

// Turning raster drawings back into strokes.

#include "tgeometry.h"
#include "timage.h"
#include "tpixel.h"

#include <QObject>

#include <atomic>

class TPalette;

// How a raster is traced.
class VectorizerConfiguration {
public:
  virtual ~VectorizerConfiguration() {}

  // Outlines around ink instead of lines through its middle.
  bool m_outline = false;
  // A colour-mapped pixel is ink when its tone is below this (0-255); a
  // full-colour pixel when it is opaque and darker than this.
  int m_threshold = 128;
  // Painted areas are left out of the result.
  bool m_leaveUnpainted = true;
  // Applied to every traced point (raster pixels in, with pixel centres at
  // half units), and the factor of every thickness.
  TAffine m_affine;
  double m_thickScale = 1.0;
  bool m_alignBoundaryStrokesDirection = false;
};

// Lines through the middle of the ink.
class CenterlineConfiguration final : public VectorizerConfiguration {
public:
  // Patches no larger than this many pixels either way are dropped.
  int m_despeckling = 0;
  // Widest stroke kept (0: no limit), in output units.
  double m_maxThickness = 0.0;
  double m_penalty      = 0.0;
  // Percent of the traced thickness the strokes get.
  double m_thicknessRatio = 100.0;
  bool m_makeFrame        = false;
  bool m_naaSource        = false;
};

// Closed strokes around the ink.
class NewOutlineConfiguration final : public VectorizerConfiguration {
public:
  NewOutlineConfiguration() { m_outline = true; }

  double m_adherenceTol = 0.5;
  double m_angleTol     = 0.25;
  double m_relativeTol  = 0.25;
  // How far, in pixels, a simplified outline may stray from the traced one.
  double m_mergeTol = 1.0;
  int m_despeckling = 0;
  int m_maxColors   = 50;
  // Pixels of this colour are never ink in full-colour pictures.
  TPixel32 m_transparentColor = TPixel32::White;
  int m_toneTol               = 128;
};

// Traces one image. Each connected patch of one ink becomes, for centerlines,
// one stroke along the patch's longest direction, as thick as the patch is
// wide, or, for outlines, one closed stroke of no thickness along each edge
// of the patch (its outer edge and the edges of its holes). Strokes take the
// patch's ink style (style 1 for full-colour pictures). Painted areas are
// never traced, whatever the configuration says.
class VectorizerCore final : public QObject {
  Q_OBJECT

public:
  explicit VectorizerCore(QObject *parent = nullptr) : QObject(parent) {}

  // A new vector image holding palette; empty for an image that is neither
  // colour-mapped nor full colour. After onCancel the strokes traced so far.
  TVectorImageP vectorize(const TImageP &image, const VectorizerConfiguration &configuration,
                          TPalette *palette);

  bool isCanceled() const { return m_canceled; }

public slots:
  // Ends a running vectorize early, from any thread; later calls trace nothing.
  void onCancel() { m_canceled = true; }

signals:
  // patches done out of total, as the work goes on.
  void partialDone(int done, int total);

private:
  std::atomic<bool> m_canceled{false};
};
