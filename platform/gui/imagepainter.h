#pragma once

// How the viewers show images: the display settings they share with the
// stage painters, the compare split of the flipbook and preview, and the
// painting of one image into the viewer.

#include "tgeometry.h"
#include "timage.h"
#include "tpixel.h"
#include "traster.h"

class TPalette;

namespace ImagePainter {

// Channel bits of VisualSettings::m_colorMask.
enum ChannelMask { RedChannel = 0x1, GreenChannel = 0x2, BlueChannel = 0x4, MatteChannel = 0x8 };

class VisualSettings {
public:
  // 0 shows every channel; otherwise only the channels whose bits are set
  // (a single colour channel shows as grey levels of that channel).
  int m_colorMask = 0;
  bool m_greytones = false;
  // The background under transparent pixels: FlipConsole::eBlackBg,
  // eWhiteBg, eCheckBg, or 0 for the viewer's own.
  int m_bg = 0;
  bool m_doCompare = false;
  bool m_defineLoadbox = false;
  bool m_useLoadbox    = false;
  bool m_showBBox      = false;
  // Not transparent: the frame is blank and shows this colour.
  TPixel32 m_blankColor = TPixel32::Transparent;
  bool m_drawBlankFrame = false;
  bool m_useChecks      = true;  // Kravo raster checks of the current level
  // Full-colour rasters seen through a darken blend instead of over.
  bool m_showRasterImageDarkenBlendedInViewer = false;
  // The colour the Kravo checks draw the ink they single out in.
  TPixel32 m_checkInkColor = TPixel32(255, 0, 0);
  // Transparency check: ink and paint colours.
  TPixel32 m_transpCheckInk   = TPixel32::Black;
  TPixel32 m_transpCheckPaint = TPixel32(127, 127, 127);
  // A preview frame not rendered yet is rendered when asked for.
  bool m_recomputeIfNeeded = true;

  // Whether an image painted with the other settings would look different.
  bool needRepaint(const VisualSettings &vs) const;
};

// The split line of a compare view: the part of the image left of and
// below (m_compareX, m_compareY), fractions of the viewer, shows the first
// image, the rest the second (swapped with m_swapCompared).
class CompareSettings {
public:
  double m_compareX = 0.5, m_compareY = 0.5;
  bool m_swapCompared = false;
  bool m_dragCompareX = false, m_dragCompareY = false;
  bool m_showCompare  = false;
};

// The colour of a Kravo raster pixel through the palette, premultiplied;
// with checks (KravoCheck bits) and colorIndex the checks' way of showing
// it. Paint 0 and unknown styles are transparent.
TPixel32 kravoPixelColor(const TPixelCM32 &pix, const TPalette *palette, int checks,
                         int colorIndex, const VisualSettings &vs);

// The pixels of a premultiplied full-colour raster after the colour mask
// and the greytones setting.
void applyChannelSettings(const TRaster32P &raster, const VisualSettings &vs);

// Paints an image of imageSize pixels into a viewer of viewerSize pixels:
// image world coordinates (origin at the raster's centre) go through aff
// onto viewer pixels centred on the viewer, y up. With a loadbox and
// m_useLoadbox only that part of the image is shown. Full-colour and Kravo
// rasters are painted; others are ignored. The result is composed on the
// CPU and drawn into the current OpenGL context in one blit; out, when
// given, receives the composed picture instead (no GL is needed then).
void paintImage(const TImageP &image, const TDimension &imageSize, const TDimension &viewerSize,
                const TAffine &aff, const VisualSettings &visualSettings,
                const CompareSettings &compareSettings, const TRect &loadbox,
                TRaster32P *out = nullptr);

}  // namespace ImagePainter

namespace ImagePainter {

// How one image is laid over the picture being composed.
struct LayerStyle {
  int m_opacity            = 255;  // 0..255, onion-skin fade included
  TPixel32 m_filterColor   = TPixel32::Transparent;  // transparent: none
  bool m_darken            = false;
  const TPalette *m_palette = nullptr;  // for Kravo rasters
  int m_checks             = 0;        // KravoCheck bits to show
  int m_colorIndex         = -1;
  // Not transparent: the colours go half way towards this one (onion-skin
  // ghosts), the matte kept.
  TPixel32 m_tintColor = TPixel32::Transparent;
};

// Lays src over the pixels of rect in dst (premultiplied full colour):
// each pixel's centre goes through dstToSrc into src pixel coordinates
// (origin at src's bottom-left corner). Full-colour rasters (32 bits) are
// sampled bilinearly, Kravo rasters at the nearest pixel through the
// palette; outside src nothing is laid.
void overTransformed(const TRaster32P &dst, const TRect &rect, const TRasterP &src,
                     const TAffine &dstToSrc, const LayerStyle &style,
                     const VisualSettings &vs);

}  // namespace ImagePainter
