#include "levelrevert.h"

#include "levelframesselection.h"

#include "cellselection.h"
#include "commandmanager.h"
#include "dialogs.h"
#include "icongenerator.h"
#include "kravoscene.h"
#include "tapp.h"
#include "texception.h"
#include "timagecache.h"
#include "tlevelio.h"
#include "tpalette.h"
#include "tselection.h"
#include "tsystem.h"
#include "tundo.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshcell.h"
#include "txshlevelhandle.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include <QObject>

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

// Reverting frames to the last saved file or to the cleaned-up drawings.

namespace {

// The level's file as its scene reads it.
TFilePath revertLastSavePath(const TXshSimpleLevel *sl) {
  const TFilePath path = sl->getPath();
  KravoScene *scene    = sl->getScene();
  return scene ? scene->decodeFilePath(path) : path;
}

// name_np.ext in the folder "nopaint" beside the level's file, where the
// cleanup keeps the unpainted drawings.
TFilePath revertCleanedUpPath(const TXshSimpleLevel *sl) {
  const TFilePath path = revertLastSavePath(sl);
  if (path.isEmpty()) return TFilePath();
  return path.getParentDir() + TFilePath("nopaint\\") +
         TFilePath(path.getName() + "_np." + path.getUndottedType());
}

bool loadFids(const TFilePath &path, TXshSimpleLevel *sl, const std::set<TFrameId> &selectedFids) {
  int replaced = 0;
  try {
    TLevelReaderP reader(path);
    if (!reader) return false;
    const TLevelP level = reader->loadInfo();
    if (!level || level->getFrameCount() == 0) return false;
    for (auto it = level->begin(); it != level->end(); ++it) {
      const TFrameId &fid = it->first;
      if (!selectedFids.count(fid)) continue;
      const TSmartPointerT<TImageReader> frameReader = reader->getFrameReader(fid);
      const TImageP image = frameReader ? frameReader->load() : TImageP();
      if (!image) continue;
      // Drawings of the level paint with the level's palette.
      if (sl->getPalette() && image->getType() != TImage::RASTER)
        image->setPalette(sl->getPalette());
      sl->setFrame(fid, image);
      ++replaced;
    }
  } catch (const TException &) {
    // An unreadable source reverts what was read before it failed.
  }
  if (replaced == 0) return false;
  for (const TFrameId &fid : selectedFids) IconGenerator::instance()->invalidate(sl, fid, false);
  return true;
}

bool loadLastSaveFids(TXshSimpleLevel *sl, const std::set<TFrameId> &selectedFids) {
  const TFilePath path = revertLastSavePath(sl);
  if (path.isEmpty() || !TSystem::doesExistFileOrLevel(path)) {
    RkGui::error(QObject::tr("No saved drawings available for the current selection."));
    return false;
  }
  return loadFids(path, sl, selectedFids);
}

bool loadUnpaintedFids(TXshSimpleLevel *sl, const std::set<TFrameId> &selectedFids) {
  const TFilePath path = revertCleanedUpPath(sl);
  if (path.isEmpty() || !TSystem::doesExistFileOrLevel(path)) {
    RkGui::error(QObject::tr("No cleaned up drawings available for the current selection."));
    return false;
  }
  return loadFids(path, sl, selectedFids);
}

// Keeps copies of the frames' images as they were before a revert, in the
// image cache under ids of its own.
class RevertToCommandUndo final : public TUndo {
  // Held by count: the level may leave the cast while the record lives.
  TXshSimpleLevelP m_sl;
  // Each kept frame with the cache id of its copy.
  std::vector<std::pair<TFrameId, QString>> m_replacedImgsId;
  std::set<TFrameId> m_selectedFids;
  // Asked-for frames the level lacked: the revert may create them.
  std::set<TFrameId> m_missingFids;
  bool m_isCleanedUp;

  static int m_counter;

  bool load() const {
    return m_isCleanedUp ? loadUnpaintedFids(m_sl.getPointer(), m_selectedFids)
                         : loadLastSaveFids(m_sl.getPointer(), m_selectedFids);
  }

public:
  RevertToCommandUndo(TXshSimpleLevel *sl, const std::set<TFrameId> &selectedFids,
                      bool isCleanedUp)
      : m_sl(sl), m_selectedFids(selectedFids), m_isCleanedUp(isCleanedUp) {
    for (const TFrameId &fid : m_selectedFids) {
      if (!sl->isFid(fid)) {
        m_missingFids.insert(fid);
        continue;
      }
      const TImageP image = sl->getFullsampledFrame(fid, 0);
      if (!image) continue;
      const QString id = QString("RevertToUndo%1-%2%3")
                             .arg(m_counter)
                             .arg(fid.getNumber())
                             .arg(fid.getLetter());
      TImageCache::instance()->add(id, TImageP(image->cloneImage()), true);
      m_replacedImgsId.emplace_back(fid, id);
    }
    ++m_counter;
  }

  ~RevertToCommandUndo() override {
    for (const auto &kept : m_replacedImgsId) TImageCache::instance()->remove(kept.second);
  }

  int getSize() const override {
    return int(sizeof(*this) + m_selectedFids.size() * sizeof(TFrameId));
  }

  void undo() const override {
    TXshSimpleLevel *sl = m_sl.getPointer();
    for (const auto &kept : m_replacedImgsId) {
      const TImageP image = TImageCache::instance()->get(kept.second, false);
      if (image) sl->setFrame(kept.first, TImageP(image->cloneImage()));
    }
    // Frames the revert created leave the level again.
    for (const TFrameId &fid : m_missingFids)
      if (sl->isFid(fid)) {
        sl->eraseFrame(fid);
        IconGenerator::instance()->remove(sl, fid, false);
      }
    TApp::instance()->getCurrentXsheet()->notifyXsheetChanged();
    for (const TFrameId &fid : m_selectedFids)
      IconGenerator::instance()->invalidate(sl, fid, false);
    TApp::instance()->getCurrentLevel()->notifyLevelChange();
  }

  void redo() const override {
    load();
    TApp::instance()->getCurrentXsheet()->notifyXsheetChanged();
    TApp::instance()->getCurrentLevel()->notifyLevelChange();
  }

  QString getHistoryString() override {
    return QObject::tr("Revert To %1  : Level %2")
        .arg(m_isCleanedUp ? QString("Cleaned Up") : QString("Last Saved"))
        .arg(QString::fromStdWString(m_sl->getName()));
  }
};

int RevertToCommandUndo::m_counter = 0;

// Reverts the frames of one level: one record when something was replaced.
bool revertLevel(TXshSimpleLevel *sl, const std::set<TFrameId> &fids, bool isCleanedUp) {
  // Built first, so that its copies hold the images as they were.
  std::unique_ptr<RevertToCommandUndo> undo(new RevertToCommandUndo(sl, fids, isCleanedUp));
  const bool done = isCleanedUp ? loadUnpaintedFids(sl, fids) : loadLastSaveFids(sl, fids);
  if (!done) return false;
  TUndoManager::manager()->add(undo.release());
  if (isCleanedUp) sl->setDirtyFlag(true);
  return true;
}

void revertFromCells(const TCellSelection *selection, bool isCleanedUp) {
  int r0 = 0, c0 = 0, r1 = -1, c1 = -1;
  selection->getSelectedCells(r0, c0, r1, c1);
  const QString unsupported =
      QObject::tr("The Reload command is not supported for the current selection.");
  if (c0 > c1) {
    RkGui::error(unsupported);
    return;
  }
  TXsheet *xsh = TApp::instance()->getCurrentXsheet()->getXsheet();
  if (!xsh) {
    RkGui::error(unsupported);
    return;
  }
  std::map<TXshSimpleLevel *, std::set<TFrameId>> levels;
  for (int c = c0; c <= c1; ++c)
    for (int r = r0; r <= r1; ++r) {
      const TXshCell cell = xsh->getCell(r, c, true, true);
      TXshSimpleLevel *sl = cell.getSimpleLevel();
      if (!sl) continue;
      const int type  = sl->getType();
      const bool kind = isCleanedUp ? type == KVX_XSHLEVEL
                                    : (type == PLI_XSHLEVEL || type == KVX_XSHLEVEL ||
                                       type == OVL_XSHLEVEL);
      if (kind) levels[sl].insert(cell.getFrameId());
    }
  if (levels.empty()) {
    RkGui::error(unsupported);
    return;
  }
  TUndoManager::manager()->beginBlock();
  for (const auto &level : levels) revertLevel(level.first, level.second, isCleanedUp);
  TUndoManager::manager()->endBlock();
  TApp::instance()->getCurrentXsheet()->notifyXsheetChanged();
}

class RevertToLastSaveCommand final : public MenuItemHandler {
public:
  RevertToLastSaveCommand() : MenuItemHandler("MI_RevertToLastSaved") {}
  void execute() override { revertTo(false); }
} revertToLastSaveCommand;

class RevertToCleanedUpCommand final : public MenuItemHandler {
public:
  RevertToCleanedUpCommand() : MenuItemHandler("MI_RevertToCleanedUp") {}
  void execute() override { revertTo(true); }
} revertToCleanedUpCommand;

}  // namespace

void revertTo(bool isCleanedUp) {
  const QString invalid = QObject::tr("The current selection is invalid.");
  TSelection *selection = TSelection::getCurrent();
  if (auto frames = dynamic_cast<LevelFramesSelection *>(selection)) {
    TXshSimpleLevel *sl                = TApp::instance()->getCurrentLevel()->getSimpleLevel();
    const std::set<TFrameId> selected = frames->getSelectedFids();
    if (!sl || selected.empty()) {
      RkGui::error(invalid);
      return;
    }
    revertLevel(sl, selected, isCleanedUp);
    TApp::instance()->getCurrentLevel()->notifyLevelChange();
    return;
  }
  if (auto cells = dynamic_cast<TCellSelection *>(selection)) {
    revertFromCells(cells, isCleanedUp);
    return;
  }
  RkGui::error(invalid);
}
