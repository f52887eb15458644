#include "levelstripinstall.h"

#include "drawingdata.h"
#include "filmstripcommand.h"
#include "levelcommand.h"
#include "levelstripservices.h"

namespace {

class LevelStripServicesImpl final : public LevelStripServices {
public:
  LevelFramesData *newLevelFramesData() const override { return new DrawingData(); }

  void clearFrames(TXshSimpleLevel *sl, std::set<TFrameId> &frames) override {
    FilmstripCmd::clear(sl, frames);
  }
  void duplicateFrames(TXshSimpleLevel *sl, std::set<TFrameId> &frames, bool withUndo,
                       std::map<TFrameId, TFrameId> *moved) override {
    FilmstripCmd::duplicate(sl, frames, withUndo, moved);
  }
  void duplicateFrameWithoutUndo(TXshSimpleLevel *sl, const TFrameId &src,
                                 const TFrameId &target) override {
    FilmstripCmd::duplicateFrameWithoutUndo(sl, src, target);
  }
  void renumberFrames(TXshSimpleLevel *sl,
                      const std::vector<std::pair<TFrameId, TFrameId>> &table,
                      bool forceCallUpdateXSheet) override {
    FilmstripCmd::renumber(sl, table, forceCallUpdateXSheet);
  }

  void addMissingLevelsToCast(std::set<TXshLevel *> &levels) override {
    LevelCmd::addMissingLevelsToCast(levels);
  }
  void addMissingLevelsToCast(const QList<TXshColumnP> &columns) override {
    LevelCmd::addMissingLevelsToCast(columns);
  }
  void loadAllUsedRasterLevelsAndPutInCache(bool cacheImagesAsWell) override {
    LevelCmd::loadAllUsedRasterLevelsAndPutInCache(cacheImagesAsWell);
  }
  bool removeLevelFromCast(TXshLevel *level, KravoScene *scene, bool showMessage) override {
    return LevelCmd::removeLevelFromCast(level, scene, showMessage);
  }
  bool removeUnusedLevelsFromCast(bool showMessage) override {
    return LevelCmd::removeUnusedLevelsFromCast(showMessage);
  }
};

// The program takes every object of the libraries: this puts the level
// strip's commands behind the services from the start.
struct LevelStripServicesInstaller {
  LevelStripServicesInstaller() { installLevelStripServices(); }
} levelStripServicesInstaller;

}  // namespace

void installLevelStripServices() {
  static LevelStripServicesImpl services;
  InstalledParts<LevelStripServices>::install(&services);
}
