#pragma once

// Turning raster drawings back into strokes.

#include "tgeometry.h"
#include "timage.h"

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

// Traces one image. Each connected patch of one ink becomes one stroke
// along the patch's longest direction, as thick as the patch is wide, in the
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
