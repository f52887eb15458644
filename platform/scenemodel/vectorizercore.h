#pragma once

// Turning raster drawings back into strokes.

#include "tgeometry.h"
#include "timage.h"
#include "tpixel.h"

#include <QObject>

#include <atomic>
#include <functional>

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
  // Patches of ink, and holes in it, no larger than this many pixels either
  // way are dropped (holes filled).
  int m_despeckling = 0;
  // Widest line traced (0: no limit), in pixels of the raster: thicker ink
  // gives strokes of this width.
  double m_maxThickness = 0.0;
  // 0 to 9: how far, beyond half a pixel, a stroke may stray from the middle
  // of the ink, in quarter pixels; higher values make fewer, longer curves.
  double m_penalty = 0.0;
  // Percent of the traced thickness the strokes get.
  double m_thicknessRatio = 100.0;
  // A rectangle around the whole raster.
  bool m_makeFrame = false;
  // Full-colour pictures: coloured pixels count as ink as well as dark ones,
  // for drawings without antialiasing whose lines are not all dark.
  bool m_naaSource = false;
};

// Filled areas of each colour, bounded by closed strokes.
class NewOutlineConfiguration final : public VectorizerConfiguration {
public:
  NewOutlineConfiguration() { m_outline = true; }

  // 0 to 1: how closely curves that replace several pieces of the traced
  // outline must follow it.
  double m_adherenceTol = 0.5;
  // 0 to 1 (of 180 degrees): where the outline turns more sharply than this
  // allows it keeps a corner; elsewhere it is smoothed.
  double m_angleTol = 0.25;
  // 0 to 1: how wide the curves that round off small turns may be; higher
  // values round off more corners.
  double m_relativeTol = 0.25;
  // How far, in pixels, the outline may be smoothed away from the pixels'
  // edges (0.25 to 3).
  double m_mergeTol = 1.0;
  int m_despeckling = 0;
  // Full-colour pictures are traced in at most this many colours.
  int m_maxColors = 50;
  // Pixels of (nearly) this colour are never traced in full-colour pictures.
  TPixel32 m_transparentColor = TPixel32::White;
  // Pixels whose tone is below this are traced: a colour-mapped pixel's own
  // tone; in a full-colour picture, where a colour fades into the
  // transparent colour at its edge, 255 for the transparent colour and 0 for
  // the colour itself.
  int m_toneTol = 128;
};

// Traces one image. Centerlines: the ink of each style is thinned to its
// skeleton, which is walked into strokes that end where lines end or meet,
// each as thick as the ink around it and fitted with curves; outlines: each
// patch of one ink (or paint, or colour of a full-colour picture) becomes a
// filled shape, its outer edge and the edges of its holes closed strokes
// with the fill (see TStroke::getFillStyle). Strokes take the patch's style
// (style 1 for full-colour centerlines); painted areas become filled shapes,
// under the lines, unless m_leaveUnpainted. The patches are traced on every
// core.
//
// The tracing itself (with OpenCV and potrace) is an engine that the
// vectorizer module installs (installEngine); the program loads that module
// the first time a drawing is traced (setEngineLoader), so a session that
// never converts maps none of those libraries.
class VectorizerCore final : public QObject {
  Q_OBJECT

public:
  explicit VectorizerCore(QObject *parent = nullptr) : QObject(parent) {}

  // A new vector image holding palette; none for an image that is neither
  // colour-mapped nor full colour, or when the engine is missing (its loader
  // tells the user why; with no loader set, the program's log says so).
  // After onCancel the strokes traced so far.
  TVectorImageP vectorize(const TImageP &image, const VectorizerConfiguration &configuration,
                          TPalette *palette);

  bool isCanceled() const { return m_canceled; }

  // Traces one image: vectorize() without the object. Reports progress
  // through partialDone; stops early once canceled is set.
  using Engine = TVectorImageP (*)(const TImageP &image,
                                   const VectorizerConfiguration &configuration,
                                   TPalette *palette, const std::atomic<bool> &canceled,
                                   const std::function<void(int, int)> &partialDone);
  // The engine; installed once, by the module that holds it.
  static void installEngine(Engine engine);
  // Whether the engine is installed, without loading anything.
  static bool hasEngine();
  // Whether the engine is there, loading its module when it is not yet
  // (setEngineLoader). Without it vectorize() gives no picture.
  static bool engineAvailable();
  // Called by engineAvailable() while no engine is installed to load the
  // module that installs it; returns false when it could not. Set by the
  // program at start; may be called on any thread.
  static void setEngineLoader(bool (*load)());

public slots:
  // Ends a running vectorize early, from any thread; later calls trace nothing.
  void onCancel() { m_canceled = true; }

signals:
  // Patches of ink, paint or colour done out of total, as the work goes on;
  // emitted on the thread that called vectorize().
  void partialDone(int done, int total);

private:
  std::atomic<bool> m_canceled{false};
};
