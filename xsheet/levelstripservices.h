#pragma once

// What the sheet's cell commands and the scene documents need of the level
// strip's frame and cast commands. The level strip installs the real ones at
// start-up; until then they do nothing and answer "nothing done".

#include "installedparts.h"
#include "rkmimedata.h"
#include "tfilepath.h"
#include "txshcolumn.h"

#include <QList>

#include <map>
#include <set>
#include <utility>
#include <vector>

class KravoScene;
class TXshLevel;
class TXshSimpleLevel;

// Frames of one level held as a clipboard record: the level strip's drawing
// data, as the cell commands paste and convert it.
class LevelFramesData : public RkMimeData {
  Q_OBJECT

public:
  // How stored frames are written into a level: before the first of the
  // given frames (later frames move up), over their own ids, or the k-th
  // stored one over the k-th given frame.
  enum ImageSetType { INSERT = 0, OVER_FRAMEID = 1, OVER_SELECTION = 2 };

  // Forgets what the record held and keeps the images of the frames of sl,
  // with its palette and hooks.
  virtual void setLevelFrames(TXshSimpleLevel *sl, std::set<TFrameId> &frames) = 0;
  // Writes the stored images into sl (converted between kinds where that is
  // possible) and leaves in frames the ids written; false when nothing was.
  virtual bool getLevelFrames(TXshSimpleLevel *sl, std::set<TFrameId> &frames,
                              ImageSetType setType, bool cloneImages, bool &keepOriginalPalette,
                              bool isRedo = false) const = 0;
  virtual void getFrames(std::set<TFrameId> &frames) const = 0;
  // The level the frames were copied from; may be null.
  virtual TXshSimpleLevel *getLevel() const = 0;
  // Whether a colour-mapped drawing traced into a vector one keeps its fills.
  virtual void setKeepVectorFills(bool keep) = 0;
};

class LevelStripServices {
public:
  virtual ~LevelStripServices() = default;

  // A new, empty drawing-data record owned by the caller; null until the
  // level strip is installed.
  virtual LevelFramesData *newLevelFramesData() const { return nullptr; }

  // Frame commands of the level strip (each one undo step where it says so).
  virtual void clearFrames(TXshSimpleLevel *, std::set<TFrameId> &) {}
  // moved, when given, receives the frames that moved up to make room.
  virtual void duplicateFrames(TXshSimpleLevel *, std::set<TFrameId> &, bool /*withUndo*/,
                               std::map<TFrameId, TFrameId> * /*moved*/) {}
  virtual void duplicateFrameWithoutUndo(TXshSimpleLevel *, const TFrameId & /*src*/,
                                         const TFrameId & /*target*/) {}
  // Old id then new id; the sheet's cells follow when forced.
  virtual void renumberFrames(TXshSimpleLevel *,
                              const std::vector<std::pair<TFrameId, TFrameId>> & /*table*/,
                              bool /*forceCallUpdateXSheet*/) {}

  // The scene cast.
  virtual void addMissingLevelsToCast(std::set<TXshLevel *> &) {}
  virtual void addMissingLevelsToCast(const QList<TXshColumnP> &) {}
  virtual void loadAllUsedRasterLevelsAndPutInCache(bool /*cacheImagesAsWell*/) {}
  virtual bool removeLevelFromCast(TXshLevel *, KravoScene *, bool /*showMessage*/) {
    return false;
  }
  virtual bool removeUnusedLevelsFromCast(bool /*showMessage*/) { return false; }
};

inline LevelStripServices *levelStripServices() {
  return InstalledParts<LevelStripServices>::get();
}
