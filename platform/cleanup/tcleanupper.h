#pragma once

// The cleanup engine: a scanned drawing placed on its pegs, turned, flipped
// and offset, resampled to the cleanup camera, its lines mapped to ink tones
// of the cleanup palette and its specks removed.

#include "tgeometry.h"
#include "timage.h"
#include "traster.h"

#include <vector>

class CleanupParameters;
class TPalette;

// A frame resampled to the cleanup camera with its line tones, waiting for
// the colour stage (finalize).
class CleanupPreprocessedImage {
public:
  // Whether the pegs were found when autocentring was asked for.
  bool m_autocentered = false;
  TDimension m_size;
  TPointD m_dpi;
  // Per output pixel: the cleanup palette style of the line and its tone
  // (0 full ink, 255 paper); row 0 at the bottom.
  std::vector<unsigned char> m_tone;
  std::vector<unsigned short> m_ink;
};

class TCleanupper {
public:
  static TCleanupper *instance();

  // Not owned; the set process and the rest read.
  void setParameters(CleanupParameters *params) { m_params = params; }
  CleanupParameters *getParameters() const { return m_params; }
  // The scan's resolution when the image carries none.
  void setSourceDpi(const TPointD &dpi) { m_sourceDpi = dpi; }
  TPointD getSourceDpi() const { return m_sourceDpi; }

  // Places and resamples image with the current parameters. With
  // returnResampled the line tones as a grey 32-bit image go to out and the
  // source-to-output transform to aff (when given). Null without parameters
  // or for an image with no raster. The caller owns the result.
  CleanupPreprocessedImage *process(TRasterImageP &image, bool firstImage, TRasterImageP &out,
                                    bool isCameraTest, bool returnResampled, bool onlyForSwatch,
                                    TAffine *aff, TRasterP templateForResampled = TRasterP());
  // Removes specks and makes the cleaned colour-mapped image.
  TKravoImageP finalize(CleanupPreprocessedImage *image, bool isCleanupper = false);
  // A resampled tone image (process's out) in the cleanup palette's output
  // colours, specks removed; 32-bit.
  TRasterP processColors(const TRasterP &resampledTones);
  // The image only placed by pegs, rotation and flips, at its own size.
  TRasterImageP autocenterOnly(const TRasterImageP &image, bool isCameraTest, bool &autocentered);
  // A new level palette with the cleanup palette's output colours.
  TPalette *createKravoPaletteFromCleanupPalette();

  // The same work for a given parameter set and scan resolution, safe to run
  // on several threads at once while params does not change.
  static CleanupPreprocessedImage *preprocess(const CleanupParameters &params,
                                              const TPointD &sourceDpi,
                                              const TRasterImageP &image, TAffine *aff);
  static TKravoImageP finalize(const CleanupParameters &params, CleanupPreprocessedImage *image);
  // The line tones of a preprocessed frame as a grey 32-bit image.
  static TRasterImageP resampledImage(const CleanupPreprocessedImage &pre);
  // Where the scan's centre hole is, in raster pixels, and the tilt of the
  // peg row in degrees; false when no holes are found.
  static bool findPegs(const CleanupParameters &params, const TPointD &dpi, const TRasterP &ras,
                       TPointD &centerHole, double &angle);

private:
  TCleanupper() = default;

  CleanupParameters *m_params = nullptr;
  TPointD m_sourceDpi;
};
