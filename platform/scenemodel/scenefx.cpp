#include "scenefx.h"

#include "stage.h"
#include "strokeoutline.h"
#include "tcamera.h"
#include "tcolumnfx.h"
#include "tpalette.h"
#include "trasterfx.h"
#include "trendersettings.h"
#include "trop.h"
#include "tstageobject.h"
#include "tstageobjectid.h"
#include "tstageobjecttree.h"
#include "tstroke.h"
#include "txshcell.h"
#include "txshchildlevel.h"
#include "txshcolumn.h"
#include "txsheet.h"
#include "txshsimplelevel.h"
#include "fxdag.h"
#include "kravoscene.h"
#include "tsceneproperties.h"
#include "timagecache.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <tuple>

namespace {

// The pixels of the tile's raster that box (on the plane) covers: empty when
// it covers none.
TRect coveredArea(const TRectD &box, const TTile &tile) {
  const TRasterP out = tile.getRaster();
  const TRectD onTile = (box - tile.m_pos) * TRectD(0, 0, out->getLx(), out->getLy());
  if (onTile.isEmpty()) return TRect();
  return TRect(int(std::floor(onTile.x0)), int(std::floor(onTile.y0)),
               int(std::ceil(onTile.x1)) - 1, int(std::ceil(onTile.y1)) - 1);
}

bool sceneFxCanceled(const TRenderSettings &info) {
  return info.m_isCanceled && *info.m_isCanceled;
}

TRop::ResampleFilterType sceneFxFilter(const TRenderSettings &info) {
  return info.m_quality == TRenderSettings::ClosestPixel_FilterResampleQuality
             ? TRop::ClosestPixel
             : TRop::Bilinear;
}

// One drawing of a level, placed: m_aff maps the drawing (raster pixels, or
// a vector drawing's own units) to the stage of the xsheet rendered. It is
// laid at the tile's depth, its channels scaled by its column's colour
// filter and opacity.
class SceneLevelFrameFx final : public TRasterFx {
public:
  TRasterP m_ras;          // full colour (32 or 64 bits) or colour-mapped
  TVectorImageP m_vector;  // a copy: the level's stays editable
  TPaletteP m_palette;     // a copy, for colour-mapped and vector drawings
  TAffine m_aff;
  TRop::ColorScale m_scale;
  // A picture still in its file, read by the first thread that needs it (a
  // render's worker) and placed then: m_toStage, and the level's dpi (none:
  // the picture's own).
  TXshSimpleLevel::FrameLoad m_load;
  TAffine m_toStage;
  TPointD m_levelDpi;

  // Sets m_ras and m_aff for a picture; false when it has no pixels.
  bool placeRaster(const TImageP &image, const TAffine &dpiAff) {
    TRasterP raster;
    int subsampling = 1;
    if (TRasterImageP ri = image) {
      raster      = ri->getRaster();
      subsampling = ri->getSubsampling();
    } else if (TKravoImageP ki = image) {
      raster      = ki->getRaster();
      subsampling = ki->getSubsampling();
    }
    if (!raster || raster->isEmpty()) return false;
    m_ras = raster;
    // Image coordinates put the origin on the pixel corner nearest the
    // centre, as the viewer draws them.
    m_aff = m_toStage * dpiAff * TScale(std::max(1, subsampling)) *
            TTranslation(-(raster->getLx() / 2), -(raster->getLy() / 2));
    return true;
  }

private:
  std::once_flag m_loaded;

  void load() {
    std::call_once(m_loaded, [this] {
      if (!m_load.needsLoad()) return;
      const TImageP image = m_load.load();
      TPointD dpi         = m_levelDpi;
      if (dpi.x <= 0 || dpi.y <= 0) {
        // As Stage::getDpiAffine has it for a level without a dpi of its own.
        dpi       = TPointD(Stage::standardDpi, Stage::standardDpi);
        double dx = 0, dy = 0;
        if (TRasterImageP ri = image) ri->getDpi(dx, dy);
        if (dx > 0 && dy > 0) dpi = TPointD(dx, dy);
      }
      if (image) placeRaster(image, TScale(Stage::inch / dpi.x, Stage::inch / dpi.y));
    });
  }

protected:
  void doCompute(TTile &tile, double frame, const TRenderSettings &info) override {
    load();
    const TRasterP out = tile.getRaster();
    if (!out) return;
    const TAffine toTile = TTranslation(-tile.m_pos.x, -tile.m_pos.y) * info.m_affine * m_aff;
    if (m_vector) {
      TRaster32P out32 = out;
      if (out32 && m_scale.isIdentity()) {
        drawVectorStrokes(out32, *m_vector, m_palette.getPointer(), toTile);
        return;
      }
      // Drawn apart over the part of the tile it covers, then laid whole:
      // opacity fades the drawing, not each stroke over the ones below.
      TRectD box;
      if (!doGetBBox(frame, box, info)) return;
      const TRect area = coveredArea(box, tile);
      if (area.isEmpty()) return;
      TRaster32P own(area.getLx(), area.getLy());
      own->clear();
      drawVectorStrokes(own, *m_vector, m_palette.getPointer(),
                        TTranslation(-area.x0, -area.y0) * toTile);
      TRop::over(out, own, TTranslation(area.x0, area.y0), TRop::ClosestPixel, m_scale);
      return;
    }
    TRasterP source = m_ras;
    if (TRasterCM32P cm = m_ras) {
      TRaster32P colors(cm->getSize());
      TRop::convert(colors, cm, m_palette.getPointer());
      source = colors;
    }
    if (TRaster32P(source) || TRaster64P(source))
      TRop::over(out, source, toTile, sceneFxFilter(info), m_scale);
  }

  bool doGetBBox(double, TRectD &bbox, const TRenderSettings &info) override {
    load();
    if (m_vector) {
      double thick = 0;
      for (int i = 0; i < m_vector->getStrokeCount(); ++i) {
        const TStroke *s = m_vector->getStroke(i);
        for (int k = 0; k < s->getControlPointCount(); ++k)
          thick = std::max(thick, s->getControlPoint(k).thick);
      }
      const TRectD box = m_vector->getBBox();
      if (box.isEmpty() && m_vector->getStrokeCount() == 0) return false;
      bbox = info.m_affine * m_aff * box.enlarge(thick + 1);
      return true;
    }
    if (!m_ras) return false;
    bbox = info.m_affine * m_aff * TRectD(0, 0, m_ras->getLx(), m_ras->getLy());
    return true;
  }
};

// A raster of the tile's size and depth, cleared, at the tile's place.
TTile sceneFxBlankTile(const TTile &tile) {
  TRasterP own = tile.getRaster()->create();
  own->clear();
  return TTile(own, tile.m_pos);
}

// A sub-xsheet column's drawings, composed apart and laid with the column's
// colour filter and opacity.
class SceneStyledFx final : public TRasterFx {
public:
  TRasterFxP m_input;
  TRop::ColorScale m_scale;

protected:
  void doCompute(TTile &tile, double frame, const TRenderSettings &info) override {
    if (!tile.getRaster() || !m_input) return;
    TTile own = sceneFxBlankTile(tile);
    m_input->compute(own, frame, info);
    if (!sceneFxCanceled(info))
      TRop::over(tile.getRaster(), own.getRaster(), TAffine(), TRop::ClosestPixel, m_scale);
  }

  bool doGetBBox(double frame, TRectD &bbox, const TRenderSettings &info) override {
    return m_input && m_input->getBBox(frame, bbox, info);
  }
};

class SceneLayersFx;

// The columns a clipping mask clips: composed together apart, then kept
// only where the mask column's drawing is (where it is not, inverted).
class SceneClipFx final : public TRasterFx {
public:
  TRasterFxP m_mask;  // empty when the mask column shows nothing at the row
  bool m_inverted = false;
  TRasterFxP m_clipped;

protected:
  void doCompute(TTile &tile, double frame, const TRenderSettings &info) override {
    if (!tile.getRaster() || !m_clipped) return;
    // An empty mask hides what it clips; an empty inverted one hides nothing.
    if (!m_mask && !m_inverted) return;
    // Composed over the part of the tile the group can reach only.
    const TRasterP out = tile.getRaster();
    TRectD box;
    if (!doGetBBox(frame, box, info)) return;
    const TRect area = coveredArea(box, tile);
    if (area.isEmpty()) return;
    const TPointD at = tile.m_pos + TPointD(area.x0, area.y0);
    const auto blank = [&] {
      TRasterP ras = out->create(area.getLx(), area.getLy());
      ras->clear();
      return TTile(ras, at);
    };
    TTile group = blank();
    m_clipped->compute(group, frame, info);
    if (m_mask) {
      TTile matte = blank();
      m_mask->compute(matte, frame, info);
      if (sceneFxCanceled(info)) return;
      TRop::applyMatte(group.getRaster(), matte.getRaster(), m_inverted);
    }
    if (!sceneFxCanceled(info)) TRop::over(out, group.getRaster(), TPoint(area.x0, area.y0));
  }

  bool doGetBBox(double frame, TRectD &bbox, const TRenderSettings &info) override {
    if (!m_clipped || (!m_mask && !m_inverted)) return false;
    if (!m_clipped->getBBox(frame, bbox, info)) return false;
    TRectD maskBox;
    if (m_mask && !m_inverted) {
      if (!m_mask->getBBox(frame, maskBox, info)) return false;
      bbox = bbox * maskBox;
      return !bbox.isEmpty();
    }
    return true;
  }
};

// The layers joined at an xsheet node, bottom first.
class SceneLayersFx final : public TRasterFx {
public:
  std::vector<TRasterFxP> m_layers;

protected:
  void doCompute(TTile &tile, double frame, const TRenderSettings &info) override {
    if (!tile.getRaster()) return;
    for (const TRasterFxP &layer : m_layers) {
      if (sceneFxCanceled(info)) return;
      // Drawings and nested layers lay themselves over the tile; any other
      // fx draws on a blank tile of its own, laid over afterwards.
      TRasterFx *fx = layer.getPointer();
      if (dynamic_cast<SceneLevelFrameFx *>(fx) || dynamic_cast<SceneLayersFx *>(fx) ||
          dynamic_cast<SceneClipFx *>(fx) || dynamic_cast<SceneStyledFx *>(fx)) {
        layer->compute(tile, frame, info);
        continue;
      }
      TTile own = sceneFxBlankTile(tile);
      layer->compute(own, frame, info);
      if (!sceneFxCanceled(info)) TRop::over(tile.getRaster(), own.getRaster());
    }
  }

  bool doGetBBox(double frame, TRectD &bbox, const TRenderSettings &info) override {
    bool any = false;
    for (const TRasterFxP &layer : m_layers) {
      TRectD box;
      if (!layer->getBBox(frame, box, info)) continue;
      bbox = any ? bbox + box : box;
      any  = true;
    }
    return any;
  }
};

// What a column's colour filter and opacity do to its drawings in a render:
// nothing unless the scene renders them (its "Enable Column Color Filter
// and Transparency for Rendering" setting). A folder's filter stands for a
// column without one; a folder's opacity multiplies the column's.
TRop::ColorScale sceneFxColumnScale(const TXsheet *xsh, const TXshColumn *column) {
  KravoScene *scene = xsh ? xsh->getScene() : nullptr;
  TSceneProperties *props = scene ? scene->getProperties() : nullptr;
  if (!props || !props->isColumnColorFilterOnRenderEnabled()) return TRop::ColorScale();
  int id = column->getColorFilterId();
  if (id == 0) id = column->getParentFolderColorFilterId();
  const TPixel32 filter = id > 0 ? props->getColorFilter(id).color : TPixel32::White;
  const int opacity = int(column->getOpacity()) * int(column->getParentFolderOpacity()) / 255;
  return TRop::ColorScale::fromFilter(filter, opacity);
}

// Where the walk through a graph stands: the xsheet and its row, and how a
// sub-xsheet's drawings reach the top xsheet's stage.
struct SceneFxContext {
  TXsheet *xsh;
  int row;
  TAffine outerAff;  // the sub-xsheet column's placement on the top stage
  double outerZ;
  bool isTop;
  bool isPreview;
  int depth;
  ScenePictureReads *reads;  // may be null
  int frame;                 // the output frame, for reads
};

const int sceneFxMaxDepth = 32;

TFxP sceneFxCopy(TFx *fx, const SceneFxContext &ctx);

TColumnFx *sceneFxUpstreamColumn(TFx *fx, int depth = 0) {
  if (!fx || depth > 64) return nullptr;
  if (TColumnFx *column = dynamic_cast<TColumnFx *>(fx)) return column;
  for (int p = 0; p < fx->getInputPortCount(); ++p)
    if (TColumnFx *column = sceneFxUpstreamColumn(fx->getInputPort(p)->getFx(), depth + 1))
      return column;
  return nullptr;
}

// The level column behind a layer of the xsheet node when it can clip or be
// clipped: one shown in this render. Null otherwise: a mask that is off
// clips nothing.
TXshColumn *sceneFxMaskingColumn(TFx *fx, const SceneFxContext &ctx) {
  TColumnFx *columnFx = sceneFxUpstreamColumn(fx);
  if (!columnFx || !dynamic_cast<TLevelColumnFx *>(columnFx)) return nullptr;
  TXshColumn *column = columnFx->getXshColumn();
  if (!column || column->getXsheet() != ctx.xsh) return nullptr;
  if (ctx.isPreview && !column->isPreviewVisible(true)) return nullptr;
  return column;
}

TFxP sceneFxCopyColumn(TColumnFx *columnFx, const SceneFxContext &ctx) {
  TXshColumn *column = columnFx->getXshColumn();
  if (!column || !dynamic_cast<TLevelColumnFx *>(columnFx)) return TFxP();
  if (ctx.isPreview && !column->isPreviewVisible(true)) return TFxP();
  TXsheet *xsh = column->getXsheet();
  const int col = columnFx->getColumnIndex();
  if (!xsh || xsh != ctx.xsh || col < 0) return TFxP();
  const TXshCell cell = xsh->getCell(ctx.row, col);
  if (cell.isEmpty()) return TFxP();
  TAffine placement;
  if (!Stage::getColumnPlacement(placement, xsh, ctx.row, col, ctx.outerAff, ctx.outerZ,
                                 ctx.isTop))
    return TFxP();

  if (TXshChildLevel *child = cell.getChildLevel()) {
    TXsheet *childXsh = child->getXsheet();
    const int childRow = cell.getFrameId().getNumber() - 1;
    if (!childXsh || childXsh == xsh || childRow < 0 || ctx.depth >= sceneFxMaxDepth)
      return TFxP();
    SceneFxContext inner = ctx;
    inner.xsh            = childXsh;
    inner.row            = childRow;
    inner.outerAff       = placement;
    inner.outerZ         = xsh->getZ(TStageObjectId::ColumnId(col), ctx.row) + ctx.outerZ;
    inner.isTop          = false;
    inner.depth          = ctx.depth + 1;
    TFxP nested = sceneFxCopy(childXsh->getFxDag()->getXsheetFx(), inner);
    const TRop::ColorScale scale = sceneFxColumnScale(xsh, column);
    if (!nested || scale.isIdentity()) return nested;
    SceneStyledFx *styled = new SceneStyledFx();
    TFxP heldStyled(styled);
    styled->m_input = TRasterFxP(nested);
    styled->m_scale = scale;
    return heldStyled;
  }

  TXshSimpleLevel *sl = cell.getSimpleLevel();
  if (!sl) return TFxP();
  const TXshSimpleLevel::FrameLoad load =
      ctx.reads ? ctx.reads->frameLoad(sl, cell.getFrameId(), ctx.frame)
                : sl->getFrameLoad(cell.getFrameId());
  SceneLevelFrameFx *leaf = new SceneLevelFrameFx();
  TFxP held(leaf);
  leaf->m_toStage = placement;
  leaf->m_scale   = sceneFxColumnScale(xsh, column);
  if (load.needsLoad()) {
    // Picture files decode where the frame is computed.
    leaf->m_load     = load;
    leaf->m_levelDpi = sl->getDpi(cell.getFrameId());
    return held;
  }
  const TImageP image = load.image();
  if (!image) return TFxP();
  TPalette *palette = sl->getPalette() ? sl->getPalette() : image->getPalette();
  if (TVectorImageP vi = image) {
    leaf->m_vector = TVectorImageP(vi->cloneImage());
    leaf->m_aff    = placement;
  } else if (!leaf->placeRaster(image, Stage::getDpiAffine(sl, cell.getFrameId(), false)))
    return TFxP();
  if (palette && (leaf->m_vector || TRasterCM32P(leaf->m_ras)))
    leaf->m_palette = TPaletteP(palette->clone());
  return held;
}

TFxP sceneFxCopyXsheet(const SceneFxContext &ctx) {
  const TFxSet *terminals = ctx.xsh->getFxDag()->getTerminalFxs();
  // The stage's order: depth, stacking order, then column.
  struct Entry {
    std::tuple<double, double, int> key;
    TFx *fx;
  };
  std::vector<Entry> entries;
  for (int i = 0; i < terminals->getFxCount(); ++i) {
    TFx *fx = terminals->getFx(i);
    Entry e{std::make_tuple(0.0, 0.0, std::numeric_limits<int>::max()), fx};
    if (TColumnFx *column = sceneFxUpstreamColumn(fx)) {
      const int col = column->getColumnIndex();
      if (col >= 0) {
        const TStageObjectId id = TStageObjectId::ColumnId(col);
        e.key = std::make_tuple(ctx.xsh->getZ(id, ctx.row),
                                ctx.xsh->getStageObject(id)->getSO(ctx.row), col);
      }
    }
    entries.push_back(e);
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry &a, const Entry &b) { return a.key < b.key; });
  std::vector<Stage::MaskSwitches> switches;
  for (const Entry &e : entries) {
    const TXshColumn *column = sceneFxMaskingColumn(e.fx, ctx);
    switches.push_back({column && column->isMask(), column && column->isAlphaLocked()});
  }
  const std::vector<int> masks = Stage::clippingMasks(switches);
  SceneLayersFx *layers = new SceneLayersFx();
  TFxP held(layers);
  // A clipping mask is not drawn: the layers it clips are composed together
  // and kept where its drawing is; a mask that clips none does nothing.
  for (size_t i = 0; i < entries.size();) {
    if (masks[i] != int(i)) {
      if (TRasterFxP layer = sceneFxCopy(entries[i].fx, ctx)) layers->m_layers.push_back(layer);
      ++i;
      continue;
    }
    SceneClipFx *group = new SceneClipFx();
    TFxP heldGroup(group);
    group->m_mask     = TRasterFxP(sceneFxCopy(entries[i].fx, ctx));
    group->m_inverted = sceneFxMaskingColumn(entries[i].fx, ctx)->isInvertedMask();
    SceneLayersFx *clipped = new SceneLayersFx();
    group->m_clipped       = TRasterFxP(clipped);
    size_t j = i + 1;
    for (; j < entries.size() && masks[j] == int(i); ++j)
      if (TRasterFxP layer = sceneFxCopy(entries[j].fx, ctx)) clipped->m_layers.push_back(layer);
    if (!clipped->m_layers.empty()) layers->m_layers.push_back(TRasterFxP(group));
    i = j;
  }
  if (layers->m_layers.empty()) return TFxP();
  return held;
}

TFxP sceneFxCopy(TFx *fx, const SceneFxContext &ctx) {
  if (!fx) return TFxP();
  if (TOutputFx *output = dynamic_cast<TOutputFx *>(fx))
    return sceneFxCopy(output->getInputPort().getFx(), ctx);
  if (dynamic_cast<TXsheetFx *>(fx)) return sceneFxCopyXsheet(ctx);
  if (TColumnFx *column = dynamic_cast<TColumnFx *>(fx)) return sceneFxCopyColumn(column, ctx);
  if (!TRasterFxP(fx)) return TFxP();
  // Any other fx computes as itself over the copies of its inputs; one that
  // cannot be copied passes its first input on.
  TFxP copy(fx->clone(false));
  if (!copy || copy->getInputPortCount() != fx->getInputPortCount())
    return fx->getInputPortCount() > 0 ? sceneFxCopy(fx->getInputPort(0)->getFx(), ctx) : TFxP();
  for (int p = 0; p < fx->getInputPortCount(); ++p) {
    const TFxP input = sceneFxCopy(fx->getInputPort(p)->getFx(), ctx);
    try {
      copy->getInputPort(p)->setFx(input.getPointer());
    } catch (const TException &) {
      // A port that takes another kind of fx stays empty.
    }
  }
  return copy;
}

TCamera *sceneFxCamera(TXsheet *xsh) {
  return xsh ? xsh->getStageObjectTree()->getCurrentCamera() : nullptr;
}

}  // namespace

namespace {

TFxP sceneFxBuild(TXsheet *xsh, double row, const TFxP &root, bool isPreview,
                  ScenePictureReads *reads, int frame) {
  if (!xsh || !root || row < 0) return TFxP();
  SceneFxContext ctx;
  ctx.reads        = reads;
  ctx.frame        = frame;
  ctx.xsh          = xsh;
  ctx.row          = int(std::floor(row));
  ctx.outerAff     = TAffine();
  ctx.outerZ       = 0;
  ctx.isTop        = true;
  ctx.isPreview    = isPreview;
  ctx.depth        = 0;
  return sceneFxCopy(root.getPointer(), ctx);
}

}  // namespace

TFxP buildSceneFx(KravoScene *, TXsheet *xsh, double row, int, bool isPreview,
                  ScenePictureReads *reads, int frame) {
  if (!xsh) return TFxP();
  TFx *root = xsh->getFxDag()->getCurrentOutputFx();
  return sceneFxBuild(xsh, row, TFxP(root ? root : xsh->getFxDag()->getXsheetFx()), isPreview,
                      reads, frame);
}

TFxP buildSceneFx(KravoScene *, TXsheet *xsh, double row, const TFxP &root, int,
                  bool isPreview, ScenePictureReads *reads, int frame) {
  return sceneFxBuild(xsh, row, root, isPreview, reads, frame);
}

void ScenePictureReads::countCells(TXsheet *xsh, int row, int depth, std::set<QString> &ids) {
  if (!xsh || row < 0 || depth > sceneFxMaxDepth) return;
  for (int col = 0; col < xsh->getColumnCount(); ++col) {
    const TXshCell cell = xsh->getCell(row, col);
    if (cell.isEmpty()) continue;
    if (TXshChildLevel *child = cell.getChildLevel()) {
      if (child->getXsheet() != xsh)
        countCells(child->getXsheet(), cell.getFrameId().getNumber() - 1, depth + 1, ids);
    } else if (TXshSimpleLevel *sl = cell.getSimpleLevel())
      ids.insert(sl->cacheId(cell.getFrameId()));
  }
}

void ScenePictureReads::countUses(TXsheet *xsh, int row, int frame) {
  std::set<QString> &ids = m_counted[frame];
  std::set<QString> found;
  countCells(xsh, row, 0, found);
  for (const QString &id : found)
    if (ids.insert(id).second) ++m_uses[id];
}

TXshSimpleLevel::FrameLoad ScenePictureReads::frameLoad(TXshSimpleLevel *sl, const TFrameId &fid,
                                                        int frame) {
  const QString id = sl->cacheId(fid);
  auto it          = m_loads.find(id);
  if (it == m_loads.end()) {
    const TXshSimpleLevel::FrameLoad load = sl->getFrameLoad(fid);
    // What the level had in memory already is its own, not the render's.
    if (!load.needsLoad()) return load;
    it = m_loads.emplace(id, load).first;
  }
  // A use the count ahead did not see: nothing to wait for once it is done.
  if (!m_counted[frame].count(id)) m_uncounted[frame].insert(id);
  return it->second;
}

void ScenePictureReads::frameDone(int frame) {
  // What the count ahead gave the frame, whether its tree asked for it or not.
  auto counted = m_counted.find(frame);
  if (counted != m_counted.end()) {
    const std::set<QString> ids = std::move(counted->second);
    m_counted.erase(counted);
    for (const QString &id : ids) {
      auto uses = m_uses.find(id);
      if (uses != m_uses.end() && --uses->second > 0) continue;
      if (uses != m_uses.end()) m_uses.erase(uses);
      drop(id);
    }
  }
  auto uncounted = m_uncounted.find(frame);
  if (uncounted != m_uncounted.end()) {
    const std::set<QString> ids = std::move(uncounted->second);
    m_uncounted.erase(uncounted);
    for (const QString &id : ids)
      if (!m_uses.count(id)) drop(id);
  }
}

void ScenePictureReads::drop(const QString &id) {
  auto it = m_loads.find(id);
  if (it == m_loads.end()) return;
  const TImageP image = it->second.loaded();
  m_loads.erase(it);
  // Gone only if it is still the picture read, handed out to no one.
  if (image) TImageCache::instance()->removeUnseen(id, image.getPointer());
}

void ScenePictureReads::clear() {
  while (!m_loads.empty()) drop(m_loads.begin()->first);
  m_uses.clear();
  m_counted.clear();
  m_uncounted.clear();
}

TAffine getCameraRenderAffine(TXsheet *xsh, double row, int shrink) {
  const TCamera *camera = sceneFxCamera(xsh);
  if (!camera) return TAffine();
  const TPointD dpi = camera->getDpi();
  const double s    = 1.0 / std::max(1, shrink);
  return TScale(dpi.x / Stage::inch * s, dpi.y / Stage::inch * s) *
         xsh->getCameraAff(int(std::floor(row))).inv();
}

TRectD getCameraRenderBox(TXsheet *xsh, int shrink) {
  const TCamera *camera = sceneFxCamera(xsh);
  if (!camera) return TRectD();
  const TDimension res = camera->getRes();
  const int lx = std::max(1, res.lx / std::max(1, shrink));
  const int ly = std::max(1, res.ly / std::max(1, shrink));
  return TRectD(-(lx / 2), -(ly / 2), lx - lx / 2, ly - ly / 2);
}

bool isScenePreview(const TRenderSettings &info) {
  for (const TRasterFxRenderDataP &data : info.m_data)
    if (dynamic_cast<const ScenePreviewRenderData *>(data.getPointer())) return true;
  return false;
}
