#pragma once

// Records of a stage visit, the pass that draws or picks the images of a
// scene at one frame: the arguments of the visit and one record per image
// met on the way.

#include "tfilepath.h"
#include "tgeometry.h"
#include "timage.h"
#include "tpixel.h"

#include <vector>

class KravoScene;
class TXsheet;
class TXshSimpleLevel;
class OnionSkinMask;

namespace Stage {

// Pixels per inch of a new camera (1920x1080 pixels over 16x9 inches) and
// of the pixels-only unit mode.
inline constexpr double standardDpi = 120;
// Stage units per inch: at the standard dpi one pixel is one stage unit.
inline constexpr double inch = standardDpi;
// Half width, half height and depth of the room the 3D view draws around
// the stage, in stage units.
inline constexpr double bigBoxSize[3] = {10 * inch, 7.5 * inch, 1000};

// One image to draw, with where and how.
class Player {
public:
  std::vector<int> m_masks;  // column indices of the masks over this image
  TAffine m_placement;
  TAffine m_dpiAff;
  double m_z  = 0;
  double m_so = 0;
  int m_onionSkinDistance   = 0;  // 0: not an onion-skin ghost
  double m_fade             = 0;
  int m_ancestorColumnIndex = -1;
  bool m_isCurrentColumn      = false;
  bool m_isCurrentXsheetLevel = false;
  bool m_isEditingLevel       = false;
  bool m_isVisibleinOSM       = false;
  int m_isGuidedDrawingEnabled = 0;
  int m_guidedFrontStroke      = -1;
  int m_guidedBackStroke       = -1;
  TXshSimpleLevel *m_sl = nullptr;
  TFrameId m_fid;
  TFrameId m_currentFrameId;
  TXsheet *m_xsh  = nullptr;
  int m_column    = -1;
  int m_frame     = -1;
  bool m_isPlaying        = false;
  unsigned char m_opacity = 255;
  int m_bingoOrder        = 0;
  TPixel32 m_filterColor  = TPixel32::Transparent;  // transparent: no colour filter
  bool m_currentDrawingOnTop = false;
  bool m_isMask              = false;
  bool m_isInvertedMask      = false;
  bool m_isAlphaLocked       = false;
};

// What to visit and how.
struct VisitArgs {
  KravoScene *m_scene        = nullptr;
  TXsheet *m_xsh             = nullptr;
  int m_row                  = 0;
  int m_col                  = 0;
  const OnionSkinMask *m_osm = nullptr;
  int m_xsheetLevel          = 0;
  TFrameId m_currentFrameId;
  bool m_camera3d               = false;
  bool m_isPlaying              = false;
  bool m_onlyVisible            = false;
  bool m_checkPreviewVisibility = false;
  bool m_rasterizePli           = false;
  int m_isGuidedDrawingEnabled  = 0;
  int m_guidedFrontStroke       = -1;
  int m_guidedBackStroke        = -1;
  TRasterImageP m_liveViewImage;
  TRasterImageP m_lineupImage;
  Player m_liveViewPlayer;
  Player m_lineupPlayer;
  bool m_currentDrawingOnTop = false;
};

}  // namespace Stage
