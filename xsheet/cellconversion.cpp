#include "cellconversion.h"

#include "cellcommandcontext.h"
#include "cellpastedrawings.h"
#include "cellselection.h"
#include "levelstripservices.h"

#include "dialogs.h"
#include "hookset.h"
#include "icongenerator.h"
#include "kravoscene.h"
#include "palettecontroller.h"
#include "preferences.h"
#include "tapp.h"
#include "tcamera.h"
#include "tcolumnhandle.h"
#include "texception.h"
#include "tframehandle.h"
#include "tlevelset.h"
#include "toolhandle.h"
#include "tscenehandle.h"
#include "tsystem.h"
#include "vectorizercore.h"
#include "tundo.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshlevelhandle.h"
#include "txshleveltypes.h"

#include <QObject>

#include <algorithm>
#include <map>
#include <memory>

namespace {

// The drawings the selected rows of the column show, each once, in the
// order they first appear going down.
std::vector<TFrameId> shownFrameIds(int col, int r0, int r1) {
  std::vector<TFrameId> fids;
  TXsheet *xsh = currentXsheet();
  for (int r = r0; r <= r1; ++r) {
    const TFrameId fid = xsh->getCell(r, col).getFrameId();
    if (std::find(fids.begin(), fids.end(), fid) == fids.end()) fids.push_back(fid);
  }
  return fids;
}

// The camera's pixel size and dpi for the level's frames, doubled on demand.
void applyCameraSettings(TXshSimpleLevel *sl, bool doubled) {
  TCamera *camera = currentScene()->getCurrentCamera();
  double dpi      = camera->getDpi().x;
  TDimension res  = camera->getRes();
  if (doubled) {
    res.lx *= 2;
    res.ly *= 2;
    dpi *= 2;
  }
  LevelProperties *properties = sl->getProperties();
  properties->setDpiPolicy(LevelOptions::DP_ImageDpi);
  properties->setDpi(dpi);
  properties->setImageDpi(TPointD(dpi, dpi));
  properties->setImageRes(res);
}

// Frames 1..count of the level, blank colour-mapped rasters of its size.
void makeBlankFrames(TXshSimpleLevel *sl, int count) {
  const TDimension res = sl->getProperties()->getImageRes();
  const TPointD dpi    = sl->getProperties()->getImageDpi();
  for (int k = 1; k <= count; ++k) {
    TRasterCM32P raster(res);
    raster->fill(TPixelCM32());
    TKravoImageP image(raster, TRect());
    image->setDpi(dpi.x, dpi.y);
    image->setPalette(sl->getPalette());
    sl->setFrame(TFrameId(k), image);
    image->setSavebox(TRect(0, 0, res.lx - 1, res.ly - 1));
  }
}

// Each source drawing pasted over the frame of the same rank, one by one,
// so that the k-th of sourceFids lands in frame k.
void convertInto(TXshSimpleLevel *source, const std::vector<TFrameId> &sourceFids,
                 TXshSimpleLevel *target) {
  for (size_t k = 0; k < sourceFids.size(); ++k) {
    std::unique_ptr<LevelFramesData> data(levelStripServices()->newLevelFramesData());
    if (!data) return;
    std::set<TFrameId> from = {sourceFids[k]}, to = {TFrameId(int(k) + 1)};
    data->setLevelFrames(source, from);
    bool keepOriginalPalette = false;
    data->getLevelFrames(target, to, LevelFramesData::OVER_SELECTION, true, keepOriginalPalette,
                         true);
  }
}

void notifyConversion() {
  TSceneHandle *scene = app()->getCurrentScene();
  scene->notifySceneChanged(false);
  scene->setDirtyFlag(true);
  scene->notifyCastChange();
  app()->getCurrentXsheet()->notifyXsheetChanged();
  app()->getCurrentTool()->onImageChanged(app()->getCurrentImageType());
}

void invalidateIcons(TXshSimpleLevel *sl, const std::vector<TFrameId> &fids) {
  for (const TFrameId &fid : fids) IconGenerator::instance()->invalidate(sl, fid);
}

// The drawings of a vector level replaced by their simplified forms: undo
// puts the old drawings and hooks back, redo the new ones.
class VectorToVectorUndo final : public TUndo {
  TXshSimpleLevelP m_sl;
  std::vector<TFrameId> m_frameIds;
  std::vector<TImageP> m_oldImages, m_newImages;
  HookSet m_oldLevelHooks, m_newLevelHooks;

  void setImages(const std::vector<TImageP> &images, const HookSet &hooks) const {
    for (size_t i = 0; i < m_frameIds.size(); ++i)
      m_sl->setFrame(m_frameIds[i], TImageP(images[i]->cloneImage()));
    *m_sl->getHookSet() = hooks;
    app()->getCurrentLevel()->notifyLevelChange();
  }

public:
  VectorToVectorUndo(TXshSimpleLevel *sl, const std::vector<TFrameId> &frameIds,
                     const std::vector<TImageP> &oldImages, const std::vector<TImageP> &newImages,
                     const HookSet &oldHooks, const HookSet &newHooks)
      : m_sl(sl)
      , m_frameIds(frameIds)
      , m_oldImages(oldImages)
      , m_newImages(newImages)
      , m_oldLevelHooks(oldHooks)
      , m_newLevelHooks(newHooks) {}

  int getSize() const override { return int(sizeof(*this)); }

  void undo() const override {
    setImages(m_oldImages, m_oldLevelHooks);
    invalidateIcons(m_sl.getPointer(), m_sl->getFids());
  }

  void redo() const override {
    setImages(m_newImages, m_newLevelHooks);
    invalidateIcons(m_sl.getPointer(), m_frameIds);
  }

  QString getHistoryString() override {
    return QObject::tr("Simplify Vectors : Level %1").arg(QString::fromStdWString(m_sl->getName()));
  }
  int getHistoryType() override { return HistoryType::Xsheet; }
};

std::vector<TImageP> copiesOf(TXshSimpleLevel *sl, const std::vector<TFrameId> &fids) {
  std::vector<TImageP> images;
  for (const TFrameId &fid : fids) {
    const TImageP image = sl->getFrame(fid, false);
    images.push_back(image ? TImageP(image->cloneImage()) : TImageP(new TVectorImage));
  }
  return images;
}

}  // namespace

namespace CellConversionCmd {

bool areOnlyVectorCellsSelected(const TCellSelection &selection) {
  if (selection.isEmpty()) return false;
  int r0, c0, r1, c1;
  selection.getSelectedCells(r0, c0, r1, c1);
  TXsheet *xsh        = currentXsheet();
  const TXshCell cell = xsh->getCell(r0, c0);
  if (cell.isEmpty() || !cell.getSimpleLevel() || cell.m_level->getType() != PLI_XSHLEVEL) {
    RkGui::error(QObject::tr("This command only works on vector cells."));
    return false;
  }
  if (c0 != c1) {
    RkGui::error(QObject::tr("Please select only one column for this command."));
    return false;
  }
  for (int r = r0; r <= r1; ++r) {
    const TXshCell other = xsh->getCell(r, c0);
    if (other.isEmpty() || other.m_level != cell.m_level) {
      RkGui::error(QObject::tr("All selected cells must belong to the same level."));
      return false;
    }
  }
  return true;
}

TXshSimpleLevel *getNewKravoRasterLevel(TXshSimpleLevel *sourceSl) {
  KravoScene *scene          = currentScene();
  const std::wstring base    = sourceSl->getPath().getWideName();
  const TFilePath folder     = sourceSl->getPath().getParentDir();
  std::wstring name          = base;
  TFilePath path             = scene->getDefaultLevelPath(KVX_XSHLEVEL, name).withParentDir(folder);
  auto taken = [scene](const TFilePath &candidate) {
    return TSystem::doesExistFileOrLevel(scene->decodeFilePath(candidate)) ||
           scene->getLevelSet()->hasLevel(*scene, candidate);
  };
  for (int n = 1; taken(path); ++n) {
    name = base + std::to_wstring(n);
    path = scene->getDefaultLevelPath(KVX_XSHLEVEL, name).withParentDir(folder);
  }
  TXshLevel *level = scene->createNewLevel(KVX_XSHLEVEL, name, TDimension(), 0, path);
  TXshSimpleLevel *sl = level ? level->getSimpleLevel() : nullptr;
  if (!sl) return nullptr;
  if (TPalette *palette = app()->getPaletteController()->getDefaultPalette(KVX_XSHLEVEL))
    sl->setPalette(palette->clone());
  return sl;
}

void convertToKravoRaster(TCellSelection &selection) {
  const int currentColumn = app()->getCurrentColumn()->getColumnIndex();
  if (!areOnlyVectorCellsSelected(selection)) return;
  int r0, c0, r1, c1;
  selection.getSelectedCells(r0, c0, r1, c1);
  TXsheet *xsh          = currentXsheet();
  KravoScene *scene     = currentScene();
  TXshSimpleLevel *source = xsh->getCell(r0, c0).getSimpleLevel();
  // Counted before the new level joins the cast, which undo leaves again.
  const int oldLevelCount = scene->getLevelSet()->getLevelCount();
  TXshSimpleLevel *sl     = getNewKravoRasterLevel(source);
  if (!sl) return;
  applyCameraSettings(sl, false);

  const std::vector<TFrameId> fids = shownFrameIds(c0, r0, r1);
  makeBlankFrames(sl, int(fids.size()));
  convertInto(source, fids, sl);

  const int col = currentColumn + 1;
  app()->getCurrentColumn()->setColumnIndex(col);
  xsh->insertColumn(col);
  std::unique_ptr<CreateLevelUndo> undo(
      new CreateLevelUndo(r0, col, int(fids.size()), 1, true, false));
  undo->setOldLevelCount(oldLevelCount);

  // Rows that only hold implicitly stay so in the new column.
  const bool implicit = !Preferences::instance()->isImplicitHoldEnabled();
  std::map<TFrameId, TFrameId> newFids;
  for (size_t k = 0; k < fids.size(); ++k) newFids[fids[k]] = TFrameId(int(k) + 1);
  std::vector<TXshCell> written;
  for (int r = r0; r <= r1; ++r) {
    const TXshCell cell = xsh->getCell(r, c0, implicit);
    TXshCell converted;
    if (!cell.isEmpty() && newFids.count(cell.getFrameId()))
      converted = TXshCell(sl, newFids[cell.getFrameId()]);
    if (!converted.isEmpty()) xsh->setCell(r, col, converted);
    written.push_back(converted);
  }
  undo->setCells(written);

  invalidateIcons(sl, sl->getFids());
  try {
    sl->save(scene->decodeFilePath(sl->getPath()), TFilePath(), true);
  } catch (const TException &e) {
    RkGui::error(QString::fromStdWString(e.getMessage()));
  }
  undo->onAdd(sl);
  TUndoManager::manager()->add(undo.release());
  notifyConversion();
}

void convertVectortoVector(TCellSelection &selection) {
  if (!areOnlyVectorCellsSelected(selection)) return;
  // The drawings go through the tracer and back: without it they would come
  // back empty. Its loader has told the user why.
  if (!VectorizerCore::engineAvailable()) return;
  int r0, c0, r1, c1;
  selection.getSelectedCells(r0, c0, r1, c1);
  KravoScene *scene       = currentScene();
  TXshSimpleLevel *source = currentXsheet()->getCell(r0, c0).getSimpleLevel();
  TXshSimpleLevelP scratch(getNewKravoRasterLevel(source));
  if (!scratch) return;
  applyCameraSettings(scratch.getPointer(),
                      Preferences::instance()->getBoolValue(useHigherDpiOnVectorSimplify));

  const std::vector<TFrameId> fids = shownFrameIds(c0, r0, r1);
  const std::vector<TImageP> oldImages = copiesOf(source, fids);
  const HookSet oldHooks               = *source->getHookSet();
  const int n                          = int(fids.size());
  makeBlankFrames(scratch.getPointer(), n);

  // There and back: both pastes pair frames in ascending id order, so every
  // drawing comes back under its own id.
  std::set<TFrameId> sourceFids(fids.begin(), fids.end()), scratchFids;
  for (int k = 1; k <= n; ++k) scratchFids.insert(TFrameId(k));
  std::unique_ptr<LevelFramesData> data(levelStripServices()->newLevelFramesData());
  if (!data) return;
  bool keepOriginalPalette = false;
  data->setLevelFrames(source, sourceFids);
  data->getLevelFrames(scratch.getPointer(), scratchFids, LevelFramesData::OVER_SELECTION, true,
                       keepOriginalPalette, true);
  data->setLevelFrames(scratch.getPointer(), scratchFids);
  if (Preferences::instance()->getBoolValue(keepFillOnVectorSimplify))
    data->setKeepVectorFills(true);
  keepOriginalPalette = false;
  data->getLevelFrames(source, sourceFids, LevelFramesData::OVER_SELECTION, true,
                       keepOriginalPalette, true);

  TUndoManager::manager()->add(new VectorToVectorUndo(source, fids, oldImages,
                                                      copiesOf(source, fids), oldHooks,
                                                      *source->getHookSet()));
  invalidateIcons(source, fids);
  scratch->clearFrames();
  scene->getLevelSet()->removeLevel(scratch.getPointer(), true);
  notifyConversion();
}

}  // namespace CellConversionCmd
