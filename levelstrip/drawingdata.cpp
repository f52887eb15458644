#include "drawingdata.h"

#include "dialogs.h"
#include "kravoscene.h"
#include "stage.h"
#include "tcamera.h"
#include "timagecache.h"
#include "timageutils.h"
#include "txshleveltypes.h"
#include "vectorizercore.h"

#include <QObject>

#include <atomic>
#include <cmath>
#include <vector>

namespace {

std::atomic<int> s_lastNumber{0};

bool isVector(const TXshSimpleLevel *sl) { return sl->getType() == PLI_XSHLEVEL; }
bool isColorMapped(const TXshSimpleLevel *sl) { return sl->getType() == KVX_XSHLEVEL; }

// The kinds that paste into each other, converted where they differ.
bool canConvert(const TXshSimpleLevel *from, const TXshSimpleLevel *to) {
  if (from->getType() == to->getType()) return true;
  return (isVector(from) && isColorMapped(to)) || (isColorMapped(from) && isVector(to));
}

// Pixel size and dpi a vector drawing is drawn at in sl: the frame it
// replaces, else the level's own, else the camera's.
void rasterFormat(const TXshSimpleLevel *sl, const TImageP &target, TDimension &size,
                  TPointD &dpi) {
  if (TKravoImageP ki = target) {
    size = ki->getRaster() ? ki->getRaster()->getSize() : TDimension();
    ki->getDpi(dpi.x, dpi.y);
  }
  if (size.lx <= 0 || size.ly <= 0) size = sl->getResolution();
  if (dpi.x <= 0 || dpi.y <= 0) dpi = sl->getProperties()->getImageDpi();
  if (dpi.x <= 0 || dpi.y <= 0) dpi = sl->getProperties()->getDpi();
  if (KravoScene *scene = sl->getScene()) {
    if (size.lx <= 0 || size.ly <= 0) size = scene->getCurrentCamera()->getRes();
    if (dpi.x <= 0 || dpi.y <= 0) dpi = scene->getCurrentCamera()->getDpi();
  }
  if (dpi.x <= 0 || dpi.y <= 0) dpi = TPointD(Stage::inch, Stage::inch);
}

// Strokes drawn into ink over a raster whose centre is the stage origin.
TImageP rasterize(const TVectorImageP &vi, const TXshSimpleLevel *sl, const TImageP &target) {
  TDimension size;
  TPointD dpi;
  rasterFormat(sl, target, size, dpi);
  if (size.lx <= 0 || size.ly <= 0) return TImageP();
  const TAffine toPixels = TScale(dpi.x / Stage::inch, dpi.y / Stage::inch);
  TKravoImageP ki = KravoImageUtils::vectorToKravoImage(
      vi, toPixels, sl->getPalette(), TPointD(-size.lx * 0.5, -size.ly * 0.5), size, nullptr,
      true);
  if (!ki) return TImageP();
  ki->setDpi(dpi.x, dpi.y);
  return ki;
}

// Ink traced back into strokes in stage units.
TImageP trace(const TKravoImageP &ki, const TXshSimpleLevel *sl, bool keepFills) {
  TRasterCM32P raster = ki->getRaster();
  if (!raster) return TImageP();
  TPointD dpi;
  ki->getDpi(dpi.x, dpi.y);
  if (dpi.x <= 0 || dpi.y <= 0) dpi = TPointD(Stage::inch, Stage::inch);
  VectorizerConfiguration config;
  config.m_leaveUnpainted = !keepFills;
  config.m_affine         = TScale(Stage::inch / dpi.x, Stage::inch / dpi.y) *
                    TTranslation(-raster->getLx() * 0.5, -raster->getLy() * 0.5);
  config.m_thickScale = Stage::inch / dpi.x;
  TPaletteP palette(sl->getPalette());
  return VectorizerCore().vectorize(ki, config, palette.getPointer());
}

}  // namespace

DrawingData::DrawingData() : m_number(++s_lastNumber) {}

DrawingData::~DrawingData() { clear(); }

DrawingData *DrawingData::clone() const {
  DrawingData *copy = new DrawingData();
  copy->m_level     = m_level;
  copy->m_frames    = m_frames;
  copy->m_palette   = m_palette;
  copy->m_levelHooks      = m_levelHooks;
  copy->m_keepVectorFills = m_keepVectorFills;
  TImageCache *cache      = TImageCache::instance();
  for (const TFrameId &fid : m_frames)
    cache->add(copy->imageId(fid), cache->get(imageId(fid), false));
  return copy;
}

QString DrawingData::imageId(const TFrameId &fid) const {
  return QString("DrawingData%1-%2").arg(m_number).arg(QString::fromStdString(fid.expand()));
}

void DrawingData::clear() {
  QMimeData::clear();
  TImageCache *cache = TImageCache::instance();
  for (const TFrameId &fid : m_frames) cache->remove(imageId(fid));
  m_frames.clear();
  m_level   = TXshSimpleLevelP();
  m_palette = TPaletteP();
  m_levelHooks.clearHooks();
}

void DrawingData::setLevelFrames(TXshSimpleLevel *sl, std::set<TFrameId> &frames) {
  clear();
  if (!sl) return;
  m_level   = sl;
  m_palette = sl->getPalette() ? sl->getPalette()->clone() : nullptr;
  m_levelHooks = *sl->getHookSet();
  TImageCache *cache = TImageCache::instance();
  for (const TFrameId &fid : frames) {
    const TImageP image = sl->getFrame(fid, false);
    if (!image) continue;
    cache->add(imageId(fid), TImageP(image->cloneImage()));
    m_frames.insert(fid);
  }
}

void DrawingData::getFrames(std::set<TFrameId> &frames) const { frames = m_frames; }

TImageP DrawingData::imageFor(const TFrameId &fid, const TXshSimpleLevel *sl,
                              const TImageP &target, bool cloneImage) const {
  const TImageP stored = TImageCache::instance()->get(imageId(fid), false);
  if (!stored) return TImageP();
  if (m_level->getType() == sl->getType())
    return cloneImage ? TImageP(stored->cloneImage()) : stored;
  if (TVectorImageP vi = stored) return rasterize(vi, sl, target);
  if (TKravoImageP ki = stored) return trace(ki, sl, m_keepVectorFills);
  return TImageP();
}

bool DrawingData::getLevelFrames(TXshSimpleLevel *sl, std::set<TFrameId> &frames,
                                 ImageSetType setType, bool cloneImages,
                                 bool &keepOriginalPalette, bool isRedo) const {
  if (m_frames.empty() || !sl || !m_level) return false;
  if (frames.empty() && setType != OVER_FRAMEID) return false;
  if (!canConvert(m_level.getPointer(), sl)) return false;

  const bool sameLevel = m_level.getPointer() == sl;
  if (!isRedo && !sameLevel) {
    const int answer = RkGui::MsgBox(RkGui::QUESTION, QObject::tr("Replace palette ?"),
                                     {QObject::tr("Replace Palette"),
                                      QObject::tr("Keep Original Palette"), QObject::tr("Cancel")});
    if (answer != 1 && answer != 2) return false;
    keepOriginalPalette = answer == 2;
  }
  // The copied styles come over, so that converted ink keeps its ids; the
  // level keeps its palette object, which its drawings share.
  if (!sameLevel && !keepOriginalPalette && m_palette && sl->getType() != OVL_XSHLEVEL) {
    if (sl->getPalette())
      sl->getPalette()->assign(m_palette.getPointer());
    else
      sl->setPalette(m_palette->clone());
  }

  // Stored frame -> target frame, in ascending order on both sides.
  std::vector<std::pair<TFrameId, TFrameId>> pairs;
  if (setType == OVER_FRAMEID) {
    for (const TFrameId &fid : m_frames) pairs.emplace_back(fid, fid);
    frames = m_frames;
  } else if (setType == OVER_SELECTION) {
    auto target = frames.begin();
    for (auto it = m_frames.begin(); it != m_frames.end() && target != frames.end(); ++it)
      pairs.emplace_back(*it, *target++);
  } else {
    // Room for the stored frames before the first given one.
    const TFrameId first = *frames.begin();
    const int count      = int(m_frames.size());
    std::vector<TFrameId> fids = sl->getFids(), renumbered;
    for (const TFrameId &fid : fids)
      renumbered.push_back(fid < first ? fid : TFrameId(fid.getNumber() + count, fid.getLetter()));
    if (fids != renumbered && !sl->renumber(renumbered)) return false;
    frames.clear();
    int number = first.getNumber();
    for (const TFrameId &fid : m_frames) {
      pairs.emplace_back(fid, TFrameId(number, first.getLetter()));
      frames.insert(TFrameId(number++, first.getLetter()));
    }
  }

  bool written = false;
  HookSet *hooks = sl->getHookSet();
  for (const auto &pair : pairs) {
    const TImageP image = imageFor(pair.first, sl, sl->getFrame(pair.second, false), cloneImages);
    if (!image) continue;
    if (sl->getType() != OVL_XSHLEVEL) image->setPalette(sl->getPalette());
    sl->setFrame(pair.second, image);
    written = true;
    for (int i = 0; i < m_levelHooks.getHookCount(); ++i) {
      const Hook *source = m_levelHooks.getHook(i);
      if (!source || source->isEmpty()) continue;
      while (hooks->getHookCount() <= i) hooks->addHook();
      Hook *hook = hooks->getHook(i);
      hook->setAPos(pair.second, source->getAPos(pair.first));
      hook->setBPos(pair.second, source->getBPos(pair.first));
    }
  }
  if (written) sl->setDirtyFlag(true);
  return written;
}
