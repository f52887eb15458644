#include "drawingdata.h"

#include "dialogs.h"
#include "filmstripcommandhelpers.h"
#include "kravoscene.h"
#include "palettemerge.h"
#include "stage.h"
#include "timagecache.h"
#include "timageutils.h"
#include "tsceneproperties.h"
#include "tpalette.h"
#include "trop.h"
#include "tstroke.h"
#include "txshleveltypes.h"
#include "vectorizercore.h"
#include "vectorizerparameters.h"

#include <QGuiApplication>
#include <QObject>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

int s_drawingDataCount = 0;

// How many records name each cache entry. Left alive at exit: undo records
// may be destroyed after every other static.
std::map<QString, int> &drawingDataUsers() {
  static auto *users = new std::map<QString, int>;
  return *users;
}

void acquireDrawingDataEntries(const std::map<TFrameId, QString> &imageSet) {
  for (const auto &entry : imageSet) ++drawingDataUsers()[entry.second];
}

// The last record naming an entry takes it out of the image cache.
void releaseDrawingDataEntries(const std::map<TFrameId, QString> &imageSet) {
  auto &users = drawingDataUsers();
  for (const auto &entry : imageSet) {
    auto it = users.find(entry.second);
    if (it == users.end()) continue;
    if (--it->second > 0) continue;
    users.erase(it);
    TImageCache::instance()->remove(entry.second);
  }
}

// "12a" for 12a: the number and the letter, no padding.
QString drawingDataFrameText(const TFrameId &fid) {
  return QString::number(fid.getNumber()) + fid.getLetter();
}

// Ink and paint renumbered through the style table; ids it misses stay.
void scrambleDrawingStyles(const TRasterCM32P &raster, const std::map<int, int> &styleTable) {
  if (!raster || styleTable.empty()) return;
  auto mapped = [&styleTable](int id) {
    auto it = styleTable.find(id);
    return it == styleTable.end() ? id : it->second;
  };
  for (int y = 0; y < raster->getLy(); ++y) {
    TPixelCM32 *pix = raster->pixels(y);
    for (int x = 0; x < raster->getLx(); ++x)
      pix[x] = TPixelCM32(mapped(pix[x].getInk()), mapped(pix[x].getPaint()), pix[x].getTone());
  }
}

void scrambleDrawingStyles(const TVectorImageP &vi, const std::map<int, int> &styleTable) {
  if (styleTable.empty()) return;
  for (int i = 0; i < vi->getStrokeCount(); ++i) {
    TStroke *stroke = vi->getStroke(i);
    auto it         = styleTable.find(stroke->getStyle());
    if (it != styleTable.end()) stroke->setStyle(it->second);
  }
}

void drawingDataFitSavebox(const TKravoImageP &ki) {
  TRect bbox;
  TRop::computeBBox(ki->getRaster(), bbox);
  ki->setSavebox(bbox);
}

// A new empty frame of sl receiving the strokes of vi (ids and groups kept),
// their styles renumbered through the table.
TImageP drawingDataVectorFrame(const TVectorImageP &vi, TXshSimpleLevel *sl,
                               const std::map<int, int> &styleTable) {
  TVectorImageP frame(static_cast<TVectorImage *>(vi->cloneImage()));
  scrambleDrawingStyles(frame, styleTable);
  frame->setPalette(sl->getPalette());
  return frame;
}

TPointD drawingDataDpi(const TKravoImageP &ki) {
  TPointD dpi;
  ki->getDpi(dpi.x, dpi.y);
  if (dpi.x <= 0 || dpi.y <= 0) dpi = TPointD(Stage::inch, Stage::inch);
  return dpi;
}

// A colour-mapped drawing laid centred over a new empty frame of sl.
TImageP drawingDataRasterFrame(const TKravoImageP &ki, TXshSimpleLevel *sl,
                               const std::map<int, int> &styleTable) {
  TKravoImageP frame = sl->createEmptyFrame();
  if (!frame || !ki->getRaster()) return ki;
  frame->setPalette(sl->getPalette());
  TKravoImageP copy(ki->clone());
  scrambleDrawingStyles(copy->getRaster(), styleTable);
  const TPointD shift = frame->getRaster()->getCenterD() - copy->getRaster()->getCenterD();
  TRop::over(frame->getRaster(), copy->getRaster(),
             TPoint(int(std::floor(shift.x + 0.5)), int(std::floor(shift.y + 0.5))));
  drawingDataFitSavebox(frame);
  return frame;
}

// Ink traced into strokes, in stage units, merged into a new empty vector
// frame of sl.
TImageP drawingDataTracedFrame(const TKravoImageP &ki, TXshSimpleLevel *sl,
                               const std::map<int, int> &styleTable, bool keepVectorFills) {
  TRasterCM32P raster = ki->getRaster();
  if (!raster) return ki;
  // The scene's Convert to Vectors settings, as for the first frame of a
  // conversion; painted areas are kept when the fills are to be kept.
  CenterlineConfiguration centerline;
  NewOutlineConfiguration outline;
  bool useOutline = false;
  const KravoScene *scene = sl->getScene();
  if (const VectorizerParameters *params =
          scene && scene->getProperties() ? scene->getProperties()->getVectorizerParameters()
                                          : nullptr) {
    useOutline = params->m_isOutline;
    if (useOutline)
      outline = params->getOutlineConfiguration(0.0);
    else
      centerline = params->getCenterlineConfiguration(0.0);
  }
  VectorizerConfiguration &config =
      useOutline ? static_cast<VectorizerConfiguration &>(outline) : centerline;
  if (keepVectorFills) config.m_leaveUnpainted = false;
  TVectorImageP traced = VectorizerCore().vectorize(ki, config, ki->getPalette());
  if (!traced) return TImageP();
  traced->setPalette(ki->getPalette());
  const TRectD world = KravoImageUtils::convertRasterToWorld(
      TRect(0, 0, raster->getLx() - 1, raster->getLy() - 1), ki);
  const TPointD dpi = drawingDataDpi(ki);
  const TAffine toStage =
      TScale(Stage::inch / dpi.x, Stage::inch / dpi.y) * TTranslation(world.x0, world.y0);
  for (int i = 0; i < traced->getStrokeCount(); ++i) traced->getStroke(i)->transform(toStage, true);
  return drawingDataVectorFrame(traced, sl, styleTable);
}

// Strokes drawn into ink of a new empty frame of sl at its dpi, where their
// bounding box falls.
TImageP drawingDataRasterizedFrame(const TVectorImageP &vi, TXshSimpleLevel *sl,
                                   const std::map<int, int> &styleTable) {
  TKravoImageP frame = sl->createEmptyFrame();
  if (!frame || !frame->getRaster()) return vi;
  frame->setPalette(sl->getPalette());
  const TPointD dpi = drawingDataDpi(frame);
  const TScale sc(dpi.x / Stage::inch, dpi.y / Stage::inch);
  const TRectD scaled = sc * vi->getBBox();
  const TRectD box(std::floor(scaled.x0), std::floor(scaled.y0), std::ceil(scaled.x1),
                   std::ceil(scaled.y1));
  const TDimension size(std::max(0, int(box.getLx())), std::max(0, int(box.getLy())));
  if (size.lx > 0 && size.ly > 0) {
    TKravoImageP drawn = KravoImageUtils::vectorToKravoImage(
        vi, sc, vi->getPalette(), TPointD(box.x0, box.y0), size, nullptr, true);
    const TRect at = KravoImageUtils::convertWorldToRaster(box, frame);
    if (drawn && drawn->getRaster()) frame->getRaster()->copy(drawn->getRaster(), at.getP00());
  }
  scrambleDrawingStyles(frame->getRaster(), styleTable);
  drawingDataFitSavebox(frame);
  return frame;
}

// The destination ids of an INSERT at frames, after the level's frames moved
// out of their way.
std::vector<TFrameId> drawingDataInsertIds(TXshSimpleLevel *sl, const std::set<TFrameId> &frames,
                                           int count) {
  TFrameId start = *frames.begin();
  const std::vector<TFrameId> fids = sl->getFids();
  auto it = std::lower_bound(fids.begin(), fids.end(), start);
  if (it == fids.begin()) {
    // Before the first frame: the free number just below it, when there is one.
    if (start.getNumber() > 1) start = TFrameId(start.getNumber() - 1);
  } else if (it != fids.end() && frames.count(*it)) {
    // At a selected frame after a gap: fill the gap from the frame before.
    start = *(it - 1) + 1;
  }
  std::set<TFrameId> inserted;
  std::vector<TFrameId> ids;
  for (int k = 0; k < count; ++k) {
    ids.push_back(start + k);
    inserted.insert(start + k);
  }
  FilmstripCmdHelpers::makeSpaceForFids(sl, inserted);
  return ids;
}

// Restores the cursor however the paste leaves.
struct DrawingDataWaitCursor {
  DrawingDataWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~DrawingDataWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

}  // namespace

DrawingData::DrawingData() : m_number(++s_drawingDataCount) {}

DrawingData::DrawingData(const DrawingData *src)
    : m_levelHooks(src->m_levelHooks), m_level(src->m_level), m_number(++s_drawingDataCount) {
  setImageSet(src->m_imageSet);
}

DrawingData::~DrawingData() { releaseDrawingDataEntries(m_imageSet); }

DrawingData *DrawingData::clone() const { return new DrawingData(this); }

void DrawingData::setImageSet(const std::map<TFrameId, QString> &imageSet) {
  // Taken before the old share goes, so that setting the same ids again
  // keeps their entries.
  acquireDrawingDataEntries(imageSet);
  releaseDrawingDataEntries(m_imageSet);
  m_imageSet = imageSet;
}

void DrawingData::setLevelFrames(TXshSimpleLevel *sl, std::set<TFrameId> &frames) {
  if (!sl || frames.empty()) return;
  m_level             = sl;
  const HookSet *hooks = sl->getHookSet();
  const int hookCount  = hooks->getHookCount();
  std::map<TFrameId, QString> imageSet;
  TImageCache *cache = TImageCache::instance();
  for (const TFrameId &fid : frames) {
    const TImageP image = sl->getFullsampledFrame(fid, 1);
    if (!image) continue;
    const QString id = "DrawingData" + QString::number(m_number) + "-" + drawingDataFrameText(fid);
    cache->add(id, TImageP(image->cloneImage()), true);
    imageSet[fid] = id;
    for (int i = 0; i < hookCount; ++i) {
      const Hook *levelHook = hooks->getHook(i);
      if (!levelHook || levelHook->isEmpty()) continue;
      Hook *hook = m_levelHooks.getHook(i);
      if (!hook) {
        while (m_levelHooks.getHookCount() < i) m_levelHooks.addHook();
        hook = m_levelHooks.addHook();
      }
      hook->setAPos(fid, levelHook->getAPos(fid));
      hook->setBPos(fid, levelHook->getBPos(fid));
    }
  }
  setImageSet(imageSet);
}

void DrawingData::setFrames(const std::map<TFrameId, QString> &imageSet, TXshSimpleLevel *level,
                            const HookSet &levelHooks) {
  m_levelHooks = levelHooks;
  setImageSet(imageSet);
  m_level = level;
}

void DrawingData::getFrames(std::set<TFrameId> &frames) const {
  for (const auto &entry : m_imageSet) frames.insert(entry.first);
}

TImageP DrawingData::getImage(QString imageId, TXshSimpleLevel *sl,
                              const std::map<int, int> &styleTable, bool keepVectorFills) const {
  const TImageP img = TImageCache::instance()->get(imageId, false);
  if (!img) return TImageP();
  const int type = sl->getType();
  if (TKravoImageP ki = img) {
    if (type == KVX_XSHLEVEL) return drawingDataRasterFrame(ki, sl, styleTable);
    if (type == PLI_XSHLEVEL) return drawingDataTracedFrame(ki, sl, styleTable, keepVectorFills);
  } else if (TVectorImageP vi = img) {
    if (type == PLI_XSHLEVEL) return drawingDataVectorFrame(vi, sl, styleTable);
    if (type == KVX_XSHLEVEL) return drawingDataRasterizedFrame(vi, sl, styleTable);
  }
  return img;
}

bool DrawingData::getLevelFrames(TXshSimpleLevel *sl, std::set<TFrameId> &frames,
                                 ImageSetType setType, bool cloneImages,
                                 bool &keepOriginalPalette, bool isRedo) const {
  if (m_imageSet.empty() || !m_level || !sl) return false;
  if (frames.empty() && setType != OVER_FRAMEID) return false;
  const int src = m_level->getType(), dst = sl->getType();
  const bool kindsFit = src == dst || (src == PLI_XSHLEVEL && dst == KVX_XSHLEVEL) ||
                        (src == KVX_XSHLEVEL && dst == PLI_XSHLEVEL);
  if (!kindsFit) return false;

  if (sl != m_level.getPointer() && !isRedo) {
    const int answer =
        RkGui::MsgBox("Replace palette ?",
                      QStringList{QObject::tr("Replace with copied palette"),
                                  QObject::tr("Keep original palette"), QObject::tr("Cancel")},
                      0, nullptr);
    if (answer == 0 || answer == 3) return false;
    keepOriginalPalette = answer == 2;
  }

  DrawingDataWaitCursor waitCursor;

  std::vector<TFrameId> destinations;
  if (setType == INSERT)
    destinations = drawingDataInsertIds(sl, frames, int(m_imageSet.size()));
  else if (setType == OVER_SELECTION)
    destinations.assign(frames.begin(), frames.end());

  frames.clear();
  std::map<TFrameId, QString> written;  // destination id -> cache id
  TPaletteP copiedPalette;
  size_t next = 0;
  for (const auto &entry : m_imageSet) {
    TFrameId destination = entry.first;
    if (setType != OVER_FRAMEID) {
      if (next >= destinations.size()) continue;
      destination = destinations[next++];
    }
    frames.insert(destination);
    written[destination] = entry.second;
    if (!copiedPalette)
      if (TImageP img = TImageCache::instance()->get(entry.second, false))
        copiedPalette = img->getPalette();
  }

  bool styleAdded = false;
  std::map<int, int> styleTable;
  if (TPalette *palette = sl->getPalette()) {
    styleAdded = mergePalette_Overlap(palette, copiedPalette.getPointer(), keepOriginalPalette);
    for (int id = 0; id < palette->getStyleCount(); ++id) styleTable[id] = id;
  }

  for (const auto &entry : written) {
    const TImageP image = getImage(entry.second, sl, styleTable, m_keepVectorFills);
    if (!image) {
      sl->setFrame(entry.first, TImageP());
      continue;
    }
    if (cloneImages) {
      sl->setFrame(entry.first, TImageP(image->cloneImage()));
    } else {
      TImageCache::instance()->remove(entry.second);
      sl->setFrame(entry.first, image);
    }
  }

  // The i-th destination takes the hooks of the i-th held frame.
  HookSet *levelHooks = sl->getHookSet();
  auto held           = m_imageSet.begin();
  for (auto dest = written.begin(); dest != written.end() && held != m_imageSet.end();
       ++dest, ++held) {
    for (int h = 0; h < m_levelHooks.getHookCount(); ++h) {
      const Hook *hook = m_levelHooks.getHook(h);
      if (!hook) continue;
      Hook *target = levelHooks->getHook(h);
      if (!target) {
        while (levelHooks->getHookCount() < h) levelHooks->addHook();
        target = levelHooks->addHook();
      }
      target->setAPos(dest->first, hook->getAPos(held->first));
      target->setBPos(dest->first, hook->getBPos(held->first));
    }
  }

  sl->setDirtyFlag(true);
  if (!isRedo && styleAdded)
    RkGui::info(keepOriginalPalette ? "NOTICE: Some styles were added from copied palette."
                                    : "NOTICE: Some styles were added from original palette.");
  return true;
}
