#pragma once

// The painters of a stage visit: the viewer hands one to Stage::visit and
// each player's image is painted as it comes, bottom first.

#include "imagepainter.h"
#include "stage.h"

#include "tgeometry.h"
#include "traster.h"

#include <vector>

class TStroke;

namespace Stage {

// Composes the images on the CPU into a picture of the viewer inside the
// clip box and draws it into the current OpenGL context in one blit
// (flushRasterImages). The view matrix maps stage units onto viewer
// pixels centred on the viewer, y up; the clip box is in viewer pixels
// from the bottom-left corner (empty: the whole viewer). Clipping masks
// are composed as a render composes them: the images under one mask
// together apart, kept through the matte of the mask's drawings
// (TRop::applyMatte), then laid over; mask drawings are not drawn.
class RasterPainter final : public Visitor {
public:
  RasterPainter(const TDimension &dim, const TAffine &viewAff, const TRect &clipRect,
                const ImagePainter::VisualSettings &vs, bool checkFlags,
                double devicePixelRatio = 1.0);

  void onImage(const Player &player) override;

  // The entries a caller uses for one image without a visit (the scene's
  // overlay image).
  void onRasterImage(const TRasterImageP &image, const Player &player);
  void onKravoImage(const TKravoImageP &image, const Player &player);
  void onVectorImage(const TVectorImageP &image, const Player &player);

  // Draws the composed picture into the current OpenGL context, under the
  // identity view, and starts a new empty picture. Nothing without images
  // or without a context.
  void flushRasterImages();

  // The picture composed so far (premultiplied, the clip box's size, its
  // bottom-left pixel at getClipRect()'s corner); empty before the first
  // image. The images under a clipping mask are laid first.
  TRaster32P getRaster() {
    closeMasks(0);
    return m_raster;
  }
  TRect getClipRect() const { return m_clipRect; }
  int getImageCount() const { return m_imageCount; }

  void setRasterDarkenBlendedView(bool on) { m_darkenBlended = on; }
  // The bounds (stage units, image coordinates) of the guide strokes drawn
  // for guided drawing, for the viewer's next invalidation.
  const std::vector<TRectD> &getGuidedStrokeBBoxes() const { return m_guidedBBoxes; }

private:
  TDimension m_dim;
  TAffine m_viewAff;
  TRect m_clipRect;
  ImagePainter::VisualSettings m_vs;
  bool m_checkFlags;
  double m_devicePixelRatio;
  bool m_darkenBlended = false;
  TRaster32P m_raster;  // where images go: the picture, or the open mask's own
  int m_imageCount = 0;
  std::vector<TRectD> m_guidedBBoxes;
  // The clipping masks open, the outermost first, each with the picture
  // under it; the masks of each player's m_masks before m_maskBase are the
  // caller's (a mask's matte is painted by a painter of its own).
  struct OpenMask {
    ClipMask mask;
    TRaster32P below;
  };
  std::vector<OpenMask> m_openMasks;
  size_t m_maskBase = 0;

  // A painter of the part box (picture pixels) of the same picture, for the
  // matte of the mask at maskBase.
  RasterPainter(const RasterPainter &outer, const TRect &box, size_t maskBase);
  // Closes the masks the player is not under and opens those it is;
  // false when one of them hides it whole.
  bool enterMasks(const Player &player);
  // Closes the open masks down to depth: each one's images kept through its
  // matte and laid over what is under it.
  void closeMasks(size_t depth);
  // The matte over box (picture pixels) of the mask at index of the players'
  // m_masks; empty when its drawings draw nothing there.
  TRaster32P maskMatte(const ClipMask &mask, size_t index, const TRect &box) const;

  bool prepare();
  // Viewer pixels -> picture pixels (the clip box's corner at 0, 0).
  TAffine toPicture(const Player &player) const;
  // Outlines the box of the current drawing of a raster level when asked.
  void outlineBoxIfAsked(const TRasterP &src, double subsampling, const Player &player);
  ImagePainter::LayerStyle layerStyle(const Player &player) const;
};

// Draws the images straight with OpenGL under the current model-view, for
// the 3D view: each image is a textured quad at its depth.
class OpenGlPainter final : public Visitor {
public:
  OpenGlPainter(const TAffine &viewAff, const TRect &clipRect,
                const ImagePainter::VisualSettings &vs, bool isViewer, bool alphaEnabled,
                double devicePixelRatio = 1.0);

  void onImage(const Player &player) override;

  void enableCamera3D(bool on) { m_camera3d = on; }
  void setPhi(double phi) { m_phi = phi; }
  // The smallest depth painted, 0 before any image.
  double getMinZ() const { return m_minZ; }
  int getImageCount() const { return m_imageCount; }

private:
  TAffine m_viewAff;
  TRect m_clipRect;
  ImagePainter::VisualSettings m_vs;
  bool m_isViewer, m_alphaEnabled;
  double m_devicePixelRatio;
  bool m_camera3d = false;
  double m_phi    = 0;
  double m_minZ   = 0;
  int m_imageCount = 0;
};

}  // namespace Stage
