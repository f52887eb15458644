#include "stage.h"
#include "columnplacement.h"

#include "onionskinmask.h"
#include "tcamera.h"
#include "tpalette.h"
#include "tstageobject.h"
#include "tstageobjectid.h"
#include "tstageobjecttree.h"
#include "txshcell.h"
#include "txshchildlevel.h"
#include "txshcolumn.h"
#include "txsheet.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"
#include "kravoscene.h"
#include "tsceneproperties.h"
#include "childstack.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <utility>

namespace {

// Where the column's drawings stand at row (see Stage::getColumnPlacement).
bool stageColumnPlacement(TAffine &placement, TXsheet *xsh, const TStageObjectId &colId,
                          int row, const TAffine &cameraAff, double cameraZ,
                          const TAffine &outerAff, double outerZ, bool isTop) {
  const TAffine columnAff = xsh->getPlacement(colId, row);
  if (!isTop) {
    // Inside a sub-xsheet: what its camera sees, placed as the column is.
    placement = outerAff * cameraAff.inv() * columnAff;
    return true;
  }
  TStageObject *object  = xsh->getStageObject(colId);
  const double columnZ  = xsh->getZ(colId, row) + outerZ;
  const double noScaleZ = object ? object->getGlobalNoScaleZ() : 0;
  return TStageObject::perspective(placement, cameraAff, cameraZ, columnAff, columnZ, noScaleZ);
}

// A player with what orders it among the others.
struct StagePlayerEntry {
  Stage::Player player;
  std::vector<int> columnPath;  // column indices from the visited xsheet down
  int ghostRank = 0;            // larger: drawn earlier within its column
  bool onTop    = false;
};

bool stageEntryBefore(const StagePlayerEntry &a, const StagePlayerEntry &b) {
  if (a.onTop != b.onTop) return b.onTop;
  if (a.player.m_z != b.player.m_z) return a.player.m_z < b.player.m_z;
  if (a.player.m_so != b.player.m_so) return a.player.m_so < b.player.m_so;
  if (a.columnPath != b.columnPath) return a.columnPath < b.columnPath;
  return a.ghostRank > b.ghostRank;
}

// The colour filter of a column: its own, else the enclosing folders'.
TPixel32 stageFilterColor(const TXsheet *xsh, const TXshColumn *column) {
  int id = column->getColorFilterId();
  if (id == 0) id = column->getParentFolderColorFilterId();
  if (id <= 0) return TPixel32::Transparent;
  KravoScene *scene = xsh ? xsh->getScene() : nullptr;
  if (!scene || !scene->getProperties()) return TPixel32::Transparent;
  return scene->getProperties()->getColorFilter(id).color;
}

class StageCollector {
public:
  StageCollector(const Stage::VisitArgs &args) : m_args(args) {
    // Editing a sub-xsheet in place: the visit starts at its ancestor and
    // the current column, the onion skin and the current level belong to
    // the sub-xsheet being edited.
    m_editedXsh = args.m_xsh;
    if (args.m_xsheetLevel > 0 && args.m_scene && args.m_scene->getChildStack())
      m_editedXsh = args.m_scene->getChildStack()->getXsheet();
  }

  std::vector<StagePlayerEntry> m_entries;

  void collectXsheet(TXsheet *xsh, int row, const TAffine &outerAff, double outerZ,
                     const std::vector<int> &path, int ancestorColumn, bool isTop,
                     const std::vector<Stage::ClipMask> &outerMasks) {
    const TStageObjectId cameraId =
        xsh->getStageObjectTree()->getCurrentCameraId();
    const TAffine cameraAff = xsh->getPlacement(cameraId, row);
    const double cameraZ    = xsh->getZ(cameraId, row);
    StageMasking masking = maskingOf(xsh, row);
    for (int c = 0; c < xsh->getColumnCount(); ++c) {
      TXshColumn *column = xsh->getColumn(c);
      if (!shows(column)) continue;

      // The masks over the column's drawings.
      std::vector<Stage::ClipMask> masks = outerMasks;
      const int maskColumn               = masking.clippedBy[size_t(c)];
      if (maskColumn >= 0) masks.push_back(masking.groups.at(maskColumn).mask);
      const size_t firstEntry = m_entries.size();

      std::vector<int> columnPath = path;
      columnPath.push_back(c);
      const int topColumn   = ancestorColumn >= 0 ? ancestorColumn : c;
      const bool isEdited   = xsh == m_editedXsh;
      const bool isCurrent  = isEdited && c == m_args.m_col;
      const TXshCell cell   = xsh->getCell(row, c);

      std::vector<std::pair<int, double>> ghosts;
      const OnionSkinMask *osm = m_args.m_osm;
      // Shift and trace: the current column shows its two ghosts, each
      // moved by its own transform, instead of the onion skin.
      const bool shiftTrace = isEdited && isCurrent && osm && osm->isShiftTraceEnabled() &&
                              !m_args.m_isPlaying;
      std::vector<TAffine> ghostAffs;
      if (shiftTrace) {
        for (int g = 0; g < 2; ++g) {
          const int offset = osm->getShiftTraceGhostFrameOffset(g);
          if (offset == 0 || row + offset < 0) continue;
          ghosts.emplace_back(row + offset, OnionSkinMask::getOnionSkinFade(offset));
          ghostAffs.push_back(osm->getShiftTraceStatus() ==
                                      OnionSkinMask::ENABLED_WITHOUT_GHOST_MOVEMENTS
                                  ? TAffine()
                                  : osm->getShiftTraceGhostAff(g));
        }
      } else if (isEdited && osm && osm->isEnabled() && !m_args.m_isPlaying &&
                 (isCurrent || osm->isWholeScene()))
        osm->getAll(row, ghosts, xsh, c);

      // The light table shows the current drawing over the other columns,
      // which are faded.
      const bool lightTable = isEdited && osm && osm->getLightTableStatus();
      if (!cell.isEmpty())
        addCell(xsh, row, c, cell, 0, -1.0, cameraAff, cameraZ, outerAff, outerZ, columnPath,
                topColumn, isCurrent, isTop, isEdited, 0, TAffine(), lightTable, masks);
      for (size_t i = 0; i < ghosts.size(); ++i) {
        const auto &ghost = ghosts[i];
        if (ghost.first == row) continue;
        const TXshCell ghostCell = xsh->getCell(ghost.first, c);
        // A ghost of the very drawing on show would only darken it, unless
        // shift and trace moves it away.
        if (ghostCell.isEmpty() || !ghostCell.getSimpleLevel()) continue;
        if (!shiftTrace && ghostCell == cell) continue;
        addCell(xsh, ghost.first, c, ghostCell, ghost.first - row, ghost.second, cameraAff,
                cameraZ, outerAff, outerZ, columnPath, topColumn, isCurrent, isTop, isEdited,
                std::abs(ghost.first - row), shiftTrace ? ghostAffs[i] : TAffine(), lightTable,
                masks);
      }
      if (masking.isMask[size_t(c)]) takeMaskDrawings(masking, c, firstEntry);
    }
  }

private:
  const Stage::VisitArgs &m_args;
  TXsheet *m_editedXsh = nullptr;
  int m_nextMaskId     = 1;

  // A mask of an xsheet and the drawings it gets once its column is visited.
  struct StageMaskGroup {
    Stage::ClipMask mask;
    std::shared_ptr<std::vector<Stage::Player>> drawings;
  };
  // How the columns of one xsheet clip each other at a row, by column index.
  struct StageMasking {
    std::vector<bool> isMask;
    std::vector<int> clippedBy;            // the mask column, -1 for none
    std::map<int, StageMaskGroup> groups;  // by mask column, for those that clip
  };

  bool shows(const TXshColumn *column) const {
    if (!column || column->isEmpty()) return false;
    if (column->getColumnType() != TXshColumn::eLevelType &&
        column->getColumnType() != TXshColumn::eMeshType)
      return false;
    if (!column->isCamstandVisible(true)) return false;
    return !m_args.m_checkPreviewVisibility || column->isPreviewVisible(true);
  }

  // The render's clipping rule over the columns shown, in the order the
  // render stacks them: depth, stacking order, column.
  StageMasking maskingOf(TXsheet *xsh, int row) {
    const int count = xsh->getColumnCount();
    StageMasking masking;
    masking.isMask.assign(size_t(count), false);
    masking.clippedBy.assign(size_t(count), -1);
    // Level columns alone clip or are clipped by alpha lock, as in a render.
    const auto isLevel = [](const TXshColumn *column) {
      return column->getColumnType() == TXshColumn::eLevelType;
    };
    bool anyMask = false;
    for (int c = 0; c < count && !anyMask; ++c) {
      const TXshColumn *column = xsh->getColumn(c);
      anyMask                  = shows(column) && isLevel(column) && column->isMask();
    }
    if (!anyMask) return masking;
    std::vector<std::tuple<double, double, int>> order;
    for (int c = 0; c < count; ++c) {
      if (!shows(xsh->getColumn(c))) continue;
      const TStageObjectId id    = TStageObjectId::ColumnId(c);
      const TStageObject *object = xsh->getStageObject(id);
      order.emplace_back(xsh->getZ(id, row), object ? object->getSO(row) : 0, c);
    }
    std::stable_sort(order.begin(), order.end());
    std::vector<Stage::MaskSwitches> switches;
    for (const auto &entry : order) {
      const TXshColumn *column = xsh->getColumn(std::get<2>(entry));
      switches.push_back({isLevel(column) && column->isMask(),
                          isLevel(column) && column->isAlphaLocked()});
    }
    const std::vector<int> masks = Stage::clippingMasks(switches);
    for (size_t k = 0; k < order.size(); ++k) {
      if (masks[k] < 0) continue;
      const int c          = std::get<2>(order[k]);
      const int maskColumn = std::get<2>(order[size_t(masks[k])]);
      if (masks[k] == int(k)) {
        masking.isMask[size_t(c)] = true;
        continue;
      }
      masking.clippedBy[size_t(c)] = maskColumn;
      if (!masking.groups.count(maskColumn)) {
        StageMaskGroup group;
        group.drawings        = std::make_shared<std::vector<Stage::Player>>();
        group.mask.m_id       = m_nextMaskId++;
        group.mask.m_inverted = xsh->getColumn(maskColumn)->isInvertedMask();
        group.mask.m_drawings = group.drawings;
        masking.groups.emplace(maskColumn, group);
      }
    }
    return masking;
  }

  // The entries a mask column gave from firstEntry on are not drawn (its
  // ghosts excepted): the column's own drawings, in painting order, become
  // those of its mask. A sub-xsheet's inner masks stay out of them.
  void takeMaskDrawings(const StageMasking &masking, int c, size_t firstEntry) {
    auto group = masking.groups.find(c);
    std::vector<StagePlayerEntry> own;
    for (size_t i = firstEntry; i < m_entries.size(); ++i) {
      Stage::Player &p = m_entries[i].player;
      if (p.m_onionSkinDistance != 0) continue;
      if (!p.m_isMask && group != masking.groups.end()) {
        own.push_back(m_entries[i]);
        own.back().onTop = false;
      }
      p.m_isMask = true;
    }
    if (group == masking.groups.end()) return;
    std::stable_sort(own.begin(), own.end(), stageEntryBefore);
    for (const StagePlayerEntry &e : own) {
      // The matte is the mask as a render has it: not faded as context or
      // by the light table, its opacity counting only where renders use it.
      Stage::Player drawing          = e.player;
      drawing.m_isCurrentXsheetLevel = true;
      drawing.m_opacity              = 255;
      TXsheet *xsh             = drawing.m_xsh;
      const TXshColumn *column = xsh ? xsh->getColumn(drawing.m_column) : nullptr;
      const KravoScene *scene  = xsh ? xsh->getScene() : nullptr;
      if (column && scene && scene->getProperties() &&
          scene->getProperties()->isColumnColorFilterOnRenderEnabled())
        drawing.m_opacity =
            (unsigned char)(int(column->getOpacity()) * column->getParentFolderOpacity() / 255);
      group->second.drawings->push_back(drawing);
    }
  }

  void addCell(TXsheet *xsh, int cellRow, int c, const TXshCell &cell, int distance, double fade,
               const TAffine &cameraAff, double cameraZ, const TAffine &outerAff, double outerZ,
               const std::vector<int> &columnPath, int topColumn, bool isCurrent, bool isTop,
               bool isEdited, int ghostRank, const TAffine &ghostAff, bool lightTable,
               const std::vector<Stage::ClipMask> &masks) {
    TXshColumn *column           = xsh->getColumn(c);
    const TStageObjectId colId   = TStageObjectId::ColumnId(c);
    TStageObject *object         = xsh->getStageObject(colId);
    const TAffine columnAff      = xsh->getPlacement(colId, cellRow);
    const double columnZ         = xsh->getZ(colId, cellRow) + outerZ;
    TAffine placement;
    if (m_args.m_camera3d)
      placement = outerAff * columnAff;
    else if (!stageColumnPlacement(placement, xsh, colId, cellRow, cameraAff, cameraZ,
                                   outerAff, outerZ, isTop))
      return;

    if (TXshChildLevel *child = cell.getChildLevel()) {
      TXsheet *childXsh = child->getXsheet();
      if (!childXsh || childXsh == xsh) return;
      const int childRow = cell.getFrameId().getNumber() - 1;
      if (childRow < 0) return;
      collectXsheet(childXsh, childRow, placement, columnZ, columnPath, topColumn, false, masks);
      return;
    }

    TXshSimpleLevel *sl = cell.getSimpleLevel();
    if (!sl) return;
    StagePlayerEntry e;
    Stage::Player &p         = e.player;
    p.m_placement            = placement * ghostAff;
    p.m_dpiAff               = Stage::getDpiAffine(sl, cell.getFrameId(), false);
    p.m_z                    = columnZ;
    p.m_so                   = object ? object->getSO(cellRow) : 0;
    p.m_onionSkinDistance    = distance;
    p.m_fade                 = distance == 0 ? -1.0 : fade;
    p.m_ancestorColumnIndex  = topColumn;
    p.m_isCurrentColumn      = isCurrent;
    // Outside the sub-xsheet edited in place a drawing is only context.
    p.m_isCurrentXsheetLevel = m_editedXsh == m_args.m_xsh || isEdited;
    p.m_isVisibleinOSM       = distance != 0;
    p.m_isGuidedDrawingEnabled = m_args.m_isGuidedDrawingEnabled;
    p.m_guidedFrontStroke    = m_args.m_guidedFrontStroke;
    p.m_guidedBackStroke     = m_args.m_guidedBackStroke;
    p.m_sl                   = sl;
    p.m_fid                  = cell.getFrameId();
    p.m_currentFrameId       = m_args.m_currentFrameId;
    p.m_xsh                  = xsh;
    p.m_column               = c;
    p.m_frame                = cellRow;
    p.m_isPlaying            = m_args.m_isPlaying;
    p.m_opacity = (unsigned char)(int(column->getOpacity()) * column->getParentFolderOpacity() / 255);
    p.m_filterColor          = stageFilterColor(xsh, column);
    p.m_currentDrawingOnTop  = m_args.m_currentDrawingOnTop;
    p.m_masks                = masks;
    p.m_isInvertedMask       = column->isInvertedMask();
    p.m_isAlphaLocked        = column->isAlphaLocked();
    e.columnPath             = columnPath;
    e.ghostRank              = ghostRank;
    e.onTop = (m_args.m_currentDrawingOnTop || lightTable) && isCurrent && distance == 0;
    if (lightTable && !isCurrent) p.m_opacity = (unsigned char)(p.m_opacity * 2 / 5);
    m_entries.push_back(std::move(e));
  }
};

void stageEmitSorted(Stage::Visitor &visitor, std::vector<StagePlayerEntry> &entries) {
  std::stable_sort(entries.begin(), entries.end(), stageEntryBefore);
  for (const StagePlayerEntry &e : entries) visitor.onImage(e.player);
}

}  // namespace

namespace Stage {

std::vector<int> clippingMasks(const std::vector<MaskSwitches> &layers) {
  std::vector<int> masks(layers.size(), -1);
  for (size_t i = 0; i < layers.size(); ++i) {
    if (!layers[i].m_isMask) continue;
    masks[i] = int(i);
    size_t j = i + 1;
    if (j < layers.size() && !layers[j].m_isMask) {
      masks[j++] = int(i);
      for (; j < layers.size() && layers[j].m_isAlphaLocked && !layers[j].m_isMask; ++j)
        masks[j] = int(i);
    }
    i = j - 1;
  }
  return masks;
}

TImageP Player::image() const {
  if (m_image) return m_image;
  if (!m_sl) return TImageP();
  return m_sl->getFrame(m_fid, false);
}

bool getColumnPlacement(TAffine &placement, TXsheet *xsh, int row, int col,
                        const TAffine &outerAff, double outerZ, bool isTop) {
  if (!xsh) return false;
  const TStageObjectId cameraId = xsh->getStageObjectTree()->getCurrentCameraId();
  return stageColumnPlacement(placement, xsh, TStageObjectId::ColumnId(col), row,
                              xsh->getPlacement(cameraId, row), xsh->getZ(cameraId, row),
                              outerAff, outerZ, isTop);
}

bool getColumnPlacement(TAffine &placement, TXsheet *xsh, double row, int col, bool) {
  if (!xsh || col < 0) return false;
  const int r = int(std::floor(row));
  if (getColumnPlacement(placement, xsh, r, col, TAffine(), 0, true)) return true;
  placement = xsh->getPlacement(TStageObjectId::ColumnId(col), r);
  return true;
}

TAffine getDpiAffine(const TXshSimpleLevel *level, const TFrameId &fid, bool) {
  if (!level || level->getType() == PLI_XSHLEVEL) return TAffine();
  TPointD dpi = level->getDpi(fid);
  if (dpi.x <= 0 || dpi.y <= 0) {
    dpi = TPointD(standardDpi, standardDpi);
    const TImageP image = level->getFrame(fid, false);
    double dx = 0, dy = 0;
    if (TRasterImageP ri = image)
      ri->getDpi(dx, dy);
    else if (TKravoImageP ki = image)
      ki->getDpi(dx, dy);
    if (dx > 0 && dy > 0) dpi = TPointD(dx, dy);
  }
  return TScale(inch / dpi.x, inch / dpi.y);
}

void visit(Visitor &visitor, const VisitArgs &args) {
  if (!args.m_xsh) return;
  StageCollector collector(args);
  collector.collectXsheet(args.m_xsh, args.m_row, TAffine(), 0, {}, -1, true, {});
  std::vector<StagePlayerEntry> &entries = collector.m_entries;
  // The live-view and line-up images sit over the scene.
  if (args.m_lineupImage) {
    StagePlayerEntry e;
    e.player         = args.m_lineupPlayer;
    e.player.m_image = args.m_lineupImage;
    e.onTop          = true;
    entries.push_back(e);
  }
  if (args.m_liveViewImage) {
    StagePlayerEntry e;
    e.player         = args.m_liveViewPlayer;
    e.player.m_image = args.m_liveViewImage;
    e.onTop          = true;
    entries.push_back(e);
  }
  stageEmitSorted(visitor, entries);
}

void visit(Visitor &visitor, TXshLevel *level, const TFrameId &fid, const OnionSkinMask &osm,
           bool isPlaying, TXsheet *xsh, double guidedType, int backStroke, int frontStroke) {
  TXshSimpleLevel *sl = level ? level->getSimpleLevel() : nullptr;
  if (!sl) return;
  const std::vector<TFrameId> fids = sl->getFids();
  const int index = sl->fid2index(fid);

  auto makePlayer = [&](const TFrameId &f, int distance, double fade) {
    Player p;
    p.m_dpiAff                 = getDpiAffine(sl, f, false);
    p.m_sl                     = sl;
    p.m_fid                    = f;
    p.m_currentFrameId         = fid;
    p.m_xsh                    = xsh;
    p.m_onionSkinDistance      = distance;
    p.m_fade                   = distance == 0 ? -1.0 : fade;
    p.m_isCurrentColumn        = true;
    p.m_isCurrentXsheetLevel   = true;
    p.m_isEditingLevel         = true;
    p.m_isVisibleinOSM         = distance != 0;
    p.m_isPlaying              = isPlaying;
    p.m_isGuidedDrawingEnabled = int(guidedType);
    p.m_guidedBackStroke       = backStroke;
    p.m_guidedFrontStroke      = frontStroke;
    return p;
  };

  std::vector<std::pair<int, Player>> ghosts;  // (distance, player)
  if (osm.isEnabled() && !isPlaying && index >= 0) {
    for (int i = 0; i < osm.getFosCount(); ++i) {
      const TFrameId f(osm.getFos(i) + 1);
      const int gi = sl->fid2index(f);
      if (gi < 0 || gi == index) continue;
      double fade = osm.getFosOpacity(osm.getFos(i));
      if (fade == OnionSkinMask::AutoFade) fade = OnionSkinMask::getOnionSkinFade(gi - index);
      ghosts.emplace_back(gi - index, makePlayer(f, gi - index, fade));
    }
    for (int i = 0; i < osm.getRosCount(); ++i) {
      const int step = osm.getRos(i);
      const int gi   = index + step;
      if (step == 0 || gi < 0 || gi >= int(fids.size())) continue;
      double fade = osm.getRosOpacity(step);
      if (fade == OnionSkinMask::AutoFade) fade = OnionSkinMask::getOnionSkinFade(step);
      ghosts.emplace_back(step, makePlayer(fids[gi], step, fade));
    }
  }
  std::stable_sort(ghosts.begin(), ghosts.end(), [](const auto &a, const auto &b) {
    return std::abs(a.first) > std::abs(b.first);
  });
  for (const auto &g : ghosts) visitor.onImage(g.second);
  if (sl->isFid(fid) || sl->getFrame(fid, false)) visitor.onImage(makePlayer(fid, 0, -1.0));
}

// Picker ---------------------------------------------------------------

Picker::Picker(const TAffine &viewAff, const TPointD &point, double minDistance)
    : m_viewAff(viewAff), m_point(point), m_minDistance(minDistance) {}

void Picker::onImage(const Player &player) {
  if (player.m_onionSkinDistance != 0) return;
  const TImageP image = player.image();
  if (!image) return;
  const TAffine toView = m_viewAff * player.m_placement * player.m_dpiAff;
  const double scale   = std::sqrt(std::abs(toView.det()));
  if (scale <= 0) return;
  const TPointD p = toView.inv() * m_point;  // in image coordinates
  bool hit        = false;
  if (TVectorImageP vi = image) {
    const double radius = m_minDistance / scale;
    for (int i = 0; i < vi->getStrokeCount() && !hit; ++i) {
      const TStroke *s = vi->getStroke(i);
      if (!s->getBBox().enlarge(radius).contains(p)) continue;
      const double length = s->getLength();
      const int steps     = std::max(1, int(std::ceil(length / std::max(radius * 0.5, 0.25))));
      for (int k = 0; k <= steps && !hit; ++k) {
        const TThickPoint q = s->getThickPoint(double(k) / steps);
        hit = norm(TPointD(q.x - p.x, q.y - p.y)) <= q.thick + radius;
      }
    }
  } else {
    TRasterP raster;
    if (TRasterImageP ri = image) raster = ri->getRaster();
    if (TKravoImageP ki = image) raster = ki->getRaster();
    if (!raster) return;
    // World coordinates put the origin on the pixel corner nearest the centre.
    const int x = int(std::floor(p.x)) + raster->getLx() / 2;
    const int y = int(std::floor(p.y)) + raster->getLy() / 2;
    if (x < 0 || y < 0 || x >= raster->getLx() || y >= raster->getLy()) return;
    if (TRaster32P r32 = raster)
      hit = r32->pixels(y)[x].m > 0;
    else if (TRasterCM32P cm = raster) {
      const TPixelCM32 pix = cm->pixels(y)[x];
      hit = !pix.isPurePaint() || pix.getPaint() != 0;
    }
  }
  if (hit) {
    m_columnIndex = player.m_ancestorColumnIndex >= 0 ? player.m_ancestorColumnIndex
                                                     : player.m_column;
    if (m_columnIndexes.empty() || m_columnIndexes.back() != m_columnIndex)
      m_columnIndexes.push_back(m_columnIndex);
    m_row = player.m_frame;
  }
}

}  // namespace Stage
