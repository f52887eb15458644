#include "toolutils.h"

#include "icongenerator.h"
#include "kravoscene.h"
#include "palettecontroller.h"
#include "preferences.h"
#include "rasterimagedata.h"
#include "tapplication.h"
#include "tcolumnhandle.h"
#include "texception.h"
#include "tframehandle.h"
#include "timageutils.h"
#include "tlevelset.h"
#include "tpalette.h"
#include "tpalettehandle.h"
#include "trop.h"
#include "tscenehandle.h"
#include "ttileset.h"
#include "txsheethandle.h"
#include "txshlevelhandle.h"
#include "txshcellcolumn.h"
#include "txshchildlevel.h"
#include "txshleveltypes.h"
#include "stage.h"

#include <GL/gl.h>

namespace ToolUtils {

namespace {

// Puts saved pieces back into the frame's raster.
void restoreTiles(const TXshSimpleLevelP &level, const TFrameId &fid, const TTileSet *tiles) {
  if (!level || !tiles) return;
  const TImageP image = level->getFrame(fid, true);
  if (TKravoImageP ki = image) tiles->restore(ki->getRaster());
  if (TRasterImageP ri = image) tiles->restore(ri->getRaster());
}

void notifyXsheet(bool castChanged, bool paletteChanged) {
  TApplication *app = TTool::getApplication();
  if (!app) return;
  if (castChanged) app->getCurrentScene()->notifyCastChange();
  if (paletteChanged && app->getPaletteController())
    app->getPaletteController()->getCurrentLevelPalette()->notifyPaletteChanged();
  app->getCurrentXsheet()->notifyXsheetChanged();
}

}  // namespace

TToolUndo::TToolUndo() {}

TToolUndo::TToolUndo(TXshSimpleLevel *level, const TFrameId &frameId, bool createdFrame,
                     bool createdLevel, TPalette *oldPalette, bool renumbered)
    : m_level(level)
    , m_frameId(frameId)
    , m_createdFrame(createdFrame)
    , m_createdLevel(createdLevel)
    , m_renumberedLevel(renumbered) {
  // Rows change only when a drawing was created for them.
  if (createdFrame) m_cellsData = TTool::m_cellsData;
  if (TApplication *app = TTool::getApplication()) {
    m_xsheet = app->getCurrentXsheet()->getXsheet();
    m_row    = app->getCurrentFrame()->getFrame();
    m_col    = app->getCurrentColumn()->getColumnIndex();
  }
  // The level's own palette goes on changing: keep it as it is now.
  if (oldPalette)
    m_oldPalette = level && level->getPalette() == oldPalette ? oldPalette->clone() : oldPalette;
}

TToolUndo::~TToolUndo() {}

void TToolUndo::insertLevelAndFrameIfNeeded() const {
  if (!m_level) return;
  if (m_createdLevel)
    if (KravoScene *scene = sceneOf(m_level.getPointer()))
      if (!scene->getLevelSet()->hasLevel(m_level.getPointer()))
        scene->getLevelSet()->insertLevel(m_level.getPointer());
  if (m_createdFrame) {
    m_level->setFrame(m_frameId, m_removedImage ? m_removedImage : m_level->createEmptyFrame());
    m_removedImage = TImageP();
  }
  if (m_xsheet && m_col >= 0)
    for (const TTool::CellOps &ops : m_cellsData)
      for (int r = ops.r0; r <= ops.r1; ++r)
        m_xsheet->setCell(r, m_col, TXshCell(m_level.getPointer(), m_frameId));
  notifyXsheet(m_createdLevel, false);
}

void TToolUndo::removeLevelAndFrameIfNeeded() const {
  if (!m_level) return;
  if (m_xsheet && m_col >= 0)
    for (auto it = m_cellsData.rbegin(); it != m_cellsData.rend(); ++it)
      for (int r = it->r0; r <= it->r1; ++r) {
        if (it->oldCell.isEmpty())
          m_xsheet->clearCells(r, m_col, 1);
        else
          m_xsheet->setCell(r, m_col, it->oldCell);
      }
  if (m_createdFrame) {
    m_removedImage = m_level->getFrame(m_frameId, false);
    m_level->eraseFrame(m_frameId);
    IconGenerator::instance()->remove(m_level.getPointer(), m_frameId);
  }
  if (m_createdLevel)
    if (KravoScene *scene = sceneOf(m_level.getPointer()))
      scene->getLevelSet()->removeLevel(m_level.getPointer(), true);
  const bool restorePalette = m_oldPalette && m_level->getPalette();
  if (restorePalette) m_level->getPalette()->assign(m_oldPalette.getPointer());
  notifyXsheet(m_createdLevel, restorePalette);
}

void TToolUndo::notifyImageChanged() const {
  if (!m_level) return;
  m_level->setDirtyFlag(true);
  IconGenerator::instance()->invalidate(m_level.getPointer(), m_frameId);
  if (TApplication *app = TTool::getApplication()) app->getCurrentLevel()->notifyLevelChange();
}

TTileSetUndo::TTileSetUndo() {}

TTileSetUndo::TTileSetUndo(TTileSet *tiles, TXshSimpleLevel *level, const TFrameId &frameId,
                           bool createdFrame, bool createdLevel, TPalette *oldPalette)
    : TToolUndo(level, frameId, createdFrame, createdLevel, oldPalette), m_tiles(tiles) {}

TTileSetUndo::~TTileSetUndo() {}

void TTileSetUndo::undo() const {
  restoreTiles(m_level, m_frameId, m_tiles.get());
  removeLevelAndFrameIfNeeded();
  notifyImageChanged();
}

int TTileSetUndo::getSize() const {
  return int(sizeof(*this)) + (m_tiles ? m_tiles->getMemorySize() : 0);
}

TRasterUndo::TRasterUndo() {}

TRasterUndo::TRasterUndo(TTileSetCM32 *tiles, TXshSimpleLevel *level, const TFrameId &frameId,
                         bool createdFrame, bool createdLevel, TPalette *oldPalette)
    : TTileSetUndo(tiles, level, frameId, createdFrame, createdLevel, oldPalette) {}

TFullColorRasterUndo::TFullColorRasterUndo(TTileSetFullColor *tiles, TXshSimpleLevel *level,
                                           const TFrameId &frameId, bool createdFrame,
                                           bool createdLevel, TPalette *oldPalette)
    : TTileSetUndo(tiles, level, frameId, createdFrame, createdLevel, oldPalette) {}

KravoScene *sceneOf(const TXshSimpleLevel *level) {
  if (level && level->getScene()) return level->getScene();
  TApplication *app = TTool::getApplication();
  return app ? app->getCurrentScene()->getScene() : nullptr;
}

void updateSaveBox(const TXshSimpleLevelP &level, const TFrameId &fid) {
  if (!level) return;
  const TImageP image   = level->getFrame(fid, true);
  const bool minimize   = Preferences::instance()->getBoolValue(minimizeSaveboxAfterEditing);
  TRect content;
  if (TKravoImageP ki = image) {
    TRop::computeBBox(ki->getRaster(), content);
    ki->setSavebox(minimize ? content : content + ki->getSavebox());
  } else if (TRasterImageP ri = image) {
    TRop::computeBBox(ri->getRaster(), content);
    ri->setSavebox(minimize ? content : content + ri->getSavebox());
  }
}

std::map<int, int> mergeStyles(TPalette *target, const TPalette *source, const std::set<int> &ids) {
  std::map<int, int> table;
  for (int id : ids) {
    table[id] = id;
    if (!target || !source || target->getStyle(id) || !source->getStyle(id)) continue;
    const int newId = target->addStyle(source->getStyle(id)->clone());
    if (TPalette::Page *page = target->getPage(0)) page->addStyle(newId);
    table[id] = newId;
  }
  return table;
}

TTileSet *pasteRasterData(const TImageP &image, const RasterImageData *data,
                          const TPointD &fallbackDpi, TRectD *pastedArea) {
  const TKravoImageP ki = image;
  const TRasterImageP ri = image;
  if (!data || (!ki && !ri)) return nullptr;
  if (ki && dynamic_cast<const FullColorImageData *>(data)) return nullptr;
  TPalette *palette = image->getPalette();

  TRasterP dataRaster;
  double dataDpiX = 0, dataDpiY = 0, dpiX = 0, dpiY = 0;
  std::vector<TRectD> rects;
  std::vector<TStroke> strokes, originalStrokes;
  TAffine aff;
  data->getData(dataRaster, dataDpiX, dataDpiY, rects, strokes, originalStrokes, aff, palette);
  const TRasterP target = ki ? TRasterP(ki->getRaster()) : ri->getRaster();
  if (!dataRaster || !target) return nullptr;
  if (ki)
    ki->getDpi(dpiX, dpiY);
  else
    ri->getDpi(dpiX, dpiY);
  if (dataDpiX == 0 || dataDpiY == 0) dataDpiX = fallbackDpi.x, dataDpiY = fallbackDpi.y;
  if (dpiX == 0 || dpiY == 0) dpiX = fallbackDpi.x, dpiY = fallbackDpi.y;
  if (dataDpiX > 0 && dataDpiY > 0) aff = TScale(dpiX / dataDpiX, dpiY / dataDpiY) * aff;

  TRectD box;
  for (const TRectD &rect : rects) box += rect;
  for (const TStroke &stroke : strokes) box += stroke.getBBox();
  box                  = aff * box;
  const TRect rect     = ki ? KravoImageUtils::convertWorldToRaster(box, ki)
                            : TRasterImageUtils::convertWorldToRaster(box, ri);
  const TPoint pos     = rect.getP00();
  // What the transformed raster covers may pass the rectangle by a pixel:
  // save both, so that undo gives every pixel back.
  const TRect linearBox = convert(TAffine(aff.a11, aff.a12, 0, aff.a21, aff.a22, 0) *
                                  convert(dataRaster->getBounds()));
  const TRect covered   = rect + (linearBox - linearBox.getP00() + pos);

  TTileSet *tiles = ki ? static_cast<TTileSet *>(new TTileSetCM32(target->getSize()))
                       : new TTileSetFullColor(target->getSize());
  tiles->add(target, covered);
  try {
    const TRasterCM32P cmData = dataRaster;
    if (ki || !cmData)
      TRop::over(target, dataRaster, pos, aff, TRop::Triangle);
    else
      TRop::over(target, cmData, palette ? palette : data->getPalette(), pos, aff);
  } catch (const TException &) {
    delete tiles;
    return nullptr;
  }
  if (pastedArea)
    *pastedArea = ki ? KravoImageUtils::convertRasterToWorld(rect, ki)
                     : TRasterImageUtils::convertRasterToWorld(rect, ri);
  return tiles;
}

}  // namespace ToolUtils

namespace ToolUtils {

void fillRect(const TRectD &rect, const TPixel32 &color) {
  glColor4ub(color.r, color.g, color.b, color.m);
  glRectd(rect.x0, rect.y0, rect.x1, rect.y1);
}

void drawSquare(const TPointD &pos, double r, const TPixel32 &color) {
  fillRect(TRectD(pos.x - r, pos.y - r, pos.x + r, pos.y + r), color);
  glColor3d(0, 0, 0);
  glBegin(GL_LINE_LOOP);
  glVertex2d(pos.x - r, pos.y - r);
  glVertex2d(pos.x + r, pos.y - r);
  glVertex2d(pos.x + r, pos.y + r);
  glVertex2d(pos.x - r, pos.y + r);
  glEnd();
}

}  // namespace ToolUtils

TPointD getCurrentDpiScale(const TXshSimpleLevel *level, const TFrameId &fid) {
  if (!level) return TPointD(1, 1);
  const int type = level->getType();
  if (type == PLI_XSHLEVEL || type == MESH_XSHLEVEL) return TPointD(1, 1);
  const TPointD dpi = level->getDpi(fid);
  // An unknown or broken dpi must not scale positions to infinity.
  if (!(dpi.x > 0) || !(dpi.y > 0)) return TPointD(1, 1);
  return TPointD(Stage::inch / dpi.x, Stage::inch / dpi.y);
}

namespace ToolUtils {

bool doUpdateXSheet(TXshSimpleLevel *sl, const std::vector<TFrameId> &oldFids,
                    const std::vector<TFrameId> &newFids, TXsheet *xsh,
                    std::vector<TXshChildLevel *> &childLevels) {
  if (!sl || !xsh) return false;
  // Only the ids that change; a cell is looked up by its id as it was, so a
  // chain (2 -> 3, 3 -> 4) moves each cell one link only.
  std::map<TFrameId, TFrameId> table;
  const size_t count = std::min(oldFids.size(), newFids.size());
  for (size_t k = 0; k < count; ++k) {
    const TFrameId &from = oldFids[k], &to = newFids[k];
    if (from != to || from.getZeroPadding() != to.getZeroPadding() ||
        from.getStartSeqInd() != to.getStartSeqInd())
      table[from] = to;
  }
  if (table.empty()) return false;

  bool changed = false;
  // Sheets still to visit; the sub-xsheets join as their cells are met.
  std::vector<TXsheet *> sheets{xsh};
  std::set<TXsheet *> visited{xsh};
  for (TXshChildLevel *child : childLevels)
    if (child && child->getXsheet()) visited.insert(child->getXsheet());
  while (!sheets.empty()) {
    TXsheet *sheet = sheets.back();
    sheets.pop_back();
    for (int c = 0; c < sheet->getColumnCount(); ++c) {
      TXshColumn *column    = sheet->getColumn(c);
      TXshCellColumn *cells = column ? column->getCellColumn() : nullptr;
      int r0, r1;
      if (!cells || !cells->getRange(r0, r1)) continue;
      for (int r = r0; r <= r1; ++r) {
        const TXshCell &cell = cells->getStoredCell(r);
        TXshLevel *level     = cell.m_level.getPointer();
        if (!level) continue;
        if (level == sl) {
          auto it = table.find(cell.m_frameId);
          if (it == table.end()) continue;
          cells->setCell(r, TXshCell(cell.m_level, it->second));
          changed = true;
        } else if (TXshChildLevel *child = level->getChildLevel()) {
          TXsheet *sub = child->getXsheet();
          if (sub && visited.insert(sub).second) {
            childLevels.push_back(child);
            sheets.push_back(sub);
          }
        }
      }
    }
  }
  return changed;
}

}  // namespace ToolUtils
