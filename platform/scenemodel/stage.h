#pragma once

// Records of a stage visit, the pass that draws or picks the images of a
// scene at one frame: the arguments of the visit and one record per image
// met on the way.

#include "tfilepath.h"
#include "tgeometry.h"
#include "timage.h"
#include "tpixel.h"

#include <memory>
#include <vector>

class KravoScene;
class TXsheet;
class TXshLevel;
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

// The switches of one layer of an xsheet (a column) that decide clipping.
struct MaskSwitches {
  bool m_isMask        = false;
  bool m_isAlphaLocked = false;
};

// How the layers of one xsheet, in stacking order (bottom first), clip each
// other, the same in a render and in the viewer: for each layer the index of
// the mask that clips it, its own index for a mask (never drawn itself), -1
// for a layer drawn as it is. A mask clips the layer right after it, unless
// that one is a mask too, and the alpha-locked layers that follow that one.
std::vector<int> clippingMasks(const std::vector<MaskSwitches> &layers);

class Player;

// A clipping mask over an image: the images under one mask are composed
// together apart, then kept only where the mask's drawings are (where they
// are not, inverted).
struct ClipMask {
  int m_id        = 0;  // tells one mask from another within a visit
  bool m_inverted = false;
  // What the mask column shows at the row, bottom first; none when its cell
  // is empty. Their m_masks start with the masks over the mask column.
  std::shared_ptr<const std::vector<Player>> m_drawings;
};

// One image to draw, with where and how.
class Player {
public:
  // The clipping masks over this image, the outermost first (those over a
  // sub-xsheet column come before the sub-xsheet's own).
  std::vector<ClipMask> m_masks;
  TAffine m_placement;
  TAffine m_dpiAff;
  double m_z  = 0;
  double m_so = 0;
  int m_onionSkinDistance   = 0;  // 0: not an onion-skin ghost
  double m_fade             = 0;
  int m_ancestorColumnIndex = -1;
  bool m_isCurrentColumn      = false;
  // False around a sub-xsheet edited in place (painters fade it).
  bool m_isCurrentXsheetLevel = true;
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
  // A drawing of a clipping-mask column (a sub-xsheet one's included): it
  // only clips, through the m_masks of the images after it, and is not
  // drawn. Onion-skin ghosts of a mask column are drawn as ghosts.
  bool m_isMask              = false;
  bool m_isInvertedMask      = false;
  bool m_isAlphaLocked       = false;

  // The drawing to show: the level's frame, or the image handed over with
  // the player (live view, line-up). Empty when there is none.
  TImageP image() const;
  // The image given with the player instead of a level frame.
  TImageP m_image;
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

// Receives the images of a visit in painting order, the bottom one first.
class Visitor {
public:
  virtual ~Visitor() = default;
  virtual void onImage(const Player &player) = 0;
};

// The visible columns of the row of args.m_xsh, each through its placement
// seen by the current camera (2D) or as placed on the stage (3D), with the
// onion-skin ghosts the mask marks for the current column (every column
// with the whole-scene option) under their drawing. Hidden columns, cells
// without a drawing and objects at or behind the camera are skipped.
// Players come bottom first: by depth, stacking order, column, the ghosts
// of a column before its drawing (the farthest first), and the current
// drawing last with m_currentDrawingOnTop. Sub-xsheets are entered, their
// placement composed with the column's. With shift and trace on, the
// current column shows instead of its onion skin the two ghosts at the
// mask's frame offsets, each moved by its ghost transform (in the column's
// coordinates; unmoved while ghost movements are off). With the light table
// on, the current drawing comes last and the other columns at 40 % of
// their opacity. Clipping masks follow clippingMasks over the shown columns
// of each xsheet by depth, stacking order and column (a shown column whose
// cell is empty counts too); the players of a clipped column carry the mask
// in m_masks, ghosts included.
void visit(Visitor &visitor, const VisitArgs &args);

// The frames of one level, edited on their own: the frame, under it the
// ghosts the mask marks around it (fixed marks are frame numbers, relative
// ones steps through the level's frames), placed at the level's dpi only.
void visit(Visitor &visitor, TXshLevel *level, const TFrameId &fid, const OnionSkinMask &osm,
           bool isPlaying, TXsheet *xsh = nullptr, double guidedType = 0, int backStroke = -1,
           int frontStroke = -1);

// Where the drawings of column col of xsh stand at row, as a 2D visit places
// them: at the top xsheet (isTop) through the current camera's perspective,
// false when the column is at or behind the camera; inside a sub-xsheet as
// its camera sees them, then placed by outerAff (the sub-xsheet column's
// own placement), outerZ adding to the depth.
bool getColumnPlacement(TAffine &placement, TXsheet *xsh, int row, int col,
                        const TAffine &outerAff, double outerZ, bool isTop);

// Stage units per image pixel of the level's frame: identity for vector
// levels, inch / dpi for the raster kinds (the level's dpi, else the
// image's, else the standard one).
TAffine getDpiAffine(const TXshSimpleLevel *level, const TFrameId &fid, bool forceFullSampling);

// Which column shows something at a point: a visitor that, given the point
// in the coordinates the view matrix maps the stage to, keeps the last
// (topmost) player whose image holds a drawn pixel or a stroke within
// the pick radius there. Ghosts are never picked.
class Picker final : public Visitor {
public:
  Picker(const TAffine &viewAff, const TPointD &point, double minDistance = 2.0);
  void onImage(const Player &player) override;
  // The column of the topmost hit, -1 when nothing is under the point.
  int getColumnIndex() const { return m_columnIndex; }
  // Every column hit, bottom to top (a sub-xsheet's columns count as its own).
  const std::vector<int> &getColumnIndexes() const { return m_columnIndexes; }
  // Its row.
  int getRow() const { return m_row; }

private:
  TAffine m_viewAff;
  TPointD m_point;
  double m_minDistance;
  int m_columnIndex = -1;
  int m_row         = -1;
  std::vector<int> m_columnIndexes;
};

}  // namespace Stage
