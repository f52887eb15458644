#include "levelcommand.h"

#include "kravoscene.h"
#include "namemodifier.h"
#include "tapp.h"
#include "tlevelset.h"
#include "tscenehandle.h"
#include "tundo.h"
#include "txshcellcolumn.h"
#include "txshlevel.h"

#include "dialogs.h"
#include "progressdialog.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include <QCoreApplication>
#include <QObject>

#include <string>
#include <vector>

namespace {

class AddLevelsToCastUndo final : public TUndo {
  struct Added {
    TXshLevelP m_level;
    std::wstring m_oldName, m_newName;
  };
  std::vector<Added> m_levels;

  static TLevelSet *cast() {
    KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
    return scene ? scene->getLevelSet() : nullptr;
  }
  static void notify() {
    TSceneHandle *scene = TApp::instance()->getCurrentScene();
    scene->setDirtyFlag(true);
    scene->notifyCastChange();
  }

public:
  void add(TXshLevel *level, const std::wstring &newName) {
    m_levels.push_back({TXshLevelP(level), level->getName(), newName});
  }
  bool isEmpty() const { return m_levels.empty(); }

  void redo() const override {
    KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
    if (!scene) return;
    for (const Added &added : m_levels) {
      // Its paths are read through the scene that holds it from now on.
      added.m_level->setScene(scene);
      added.m_level->setName(added.m_newName);
      scene->getLevelSet()->insertLevel(added.m_level.getPointer());
    }
    notify();
  }
  void undo() const override {
    TLevelSet *levels = cast();
    if (!levels) return;
    for (auto it = m_levels.rbegin(); it != m_levels.rend(); ++it) {
      levels->removeLevel(it->m_level.getPointer());
      it->m_level->setName(it->m_oldName);
    }
    notify();
  }
  int getSize() const override { return sizeof(*this) + int(m_levels.size() * sizeof(Added)); }
  QString getHistoryString() override { return QObject::tr("Add Levels to Cast"); }
};

// Levels taken out of a cast; undo puts them back in their cast folders.
class RemoveLevelsFromCastUndo final : public TUndo {
  struct Removed {
    TXshLevelP m_level;
    TFilePath m_folder;
  };
  std::vector<Removed> m_levels;

public:
  void add(TXshLevel *level, const TFilePath &folder) {
    m_levels.push_back({TXshLevelP(level), folder});
  }
  bool isEmpty() const { return m_levels.empty(); }

  void redo() const override {
    KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
    if (!scene) return;
    for (const Removed &removed : m_levels)
      scene->getLevelSet()->removeLevel(removed.m_level.getPointer(), true);
    TSceneHandle *handle = TApp::instance()->getCurrentScene();
    handle->setDirtyFlag(true);
    handle->notifyCastChange();
  }
  void undo() const override {
    KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
    if (!scene) return;
    TLevelSet *cast = scene->getLevelSet();
    for (const Removed &removed : m_levels) {
      cast->insertLevel(removed.m_level.getPointer());
      if (!removed.m_folder.isEmpty())
        cast->moveLevelToFolder(removed.m_folder, removed.m_level.getPointer());
    }
    TSceneHandle *handle = TApp::instance()->getCurrentScene();
    handle->setDirtyFlag(true);
    handle->notifyCastChange();
  }
  int getSize() const override { return sizeof(*this) + int(m_levels.size() * sizeof(Removed)); }
  QString getHistoryString() override {
    QStringList names;
    for (const Removed &removed : m_levels)
      names << QString::fromStdWString(removed.m_level->getName());
    return QObject::tr("Remove Level  %1").arg(names.join(", "));
  }
};

bool isUsedInScene(KravoScene *scene, TXshLevel *level) {
  return scene->getTopXsheet()->isLevelUsed(level);
}

}  // namespace

namespace LevelCmd {

void loadAllUsedRasterLevelsAndPutInCache(bool cacheImagesAsWell) {
  KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
  if (!scene) return;
  std::set<TXshLevel *> used;
  scene->getTopXsheet()->getUsedLevels(used);
  std::vector<TXshSimpleLevel *> rasters;
  for (TXshLevel *level : used)
    if (TXshSimpleLevel *sl = level->getSimpleLevel())
      if (sl->getType() == KVX_XSHLEVEL || sl->getType() == OVL_XSHLEVEL) rasters.push_back(sl);
  if (rasters.empty()) return;
  RkGui::ProgressDialog progress(QObject::tr("Loading Raster Images To Cache..."),
                                 QObject::tr("Cancel"), 0, int(rasters.size()));
  progress.setModal(true);
  progress.show();
  for (size_t i = 0; i < rasters.size() && !progress.wasCanceled(); ++i) {
    progress.setValue(int(i));
    QCoreApplication::processEvents();
    rasters[i]->loadAllIconsAndPutInCache(cacheImagesAsWell);
  }
}

bool removeLevelFromCast(TXshLevel *level, KravoScene *scene, bool showMessage) {
  if (!scene) scene = TApp::instance()->getCurrentScene()->getScene();
  if (!scene || !level || !scene->getLevelSet()->hasLevel(level)) return false;
  if (isUsedInScene(scene, level)) {
    if (showMessage)
      RkGui::error(QObject::tr("It is not possible to delete the used level %1.")
                       .arg(QString::fromStdWString(level->getName())));
    return false;
  }
  auto *undo = new RemoveLevelsFromCastUndo();
  undo->add(level, scene->getLevelSet()->getFolder(level));
  TXshLevelP keep(level);
  scene->getLevelSet()->removeLevel(level, true);
  TUndoManager::manager()->add(undo);
  TSceneHandle *handle = TApp::instance()->getCurrentScene();
  if (handle->getScene() == scene) {
    handle->setDirtyFlag(true);
    handle->notifyCastChange();
  }
  return true;
}

bool removeUnusedLevelsFromCast(bool showMessage) {
  KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
  if (!scene) return false;
  TLevelSet *cast = scene->getLevelSet();
  std::vector<TXshLevel *> levels;
  cast->listLevels(levels);
  std::set<TXshLevel *> used;
  scene->getTopXsheet()->getUsedLevels(used);
  auto *undo = new RemoveLevelsFromCastUndo();
  std::vector<TXshLevelP> kept;
  for (TXshLevel *level : levels) {
    if (used.count(level)) continue;
    undo->add(level, cast->getFolder(level));
    kept.push_back(level);
  }
  if (undo->isEmpty()) {
    delete undo;
    if (showMessage) RkGui::info(QObject::tr("There are no unused levels."));
    return false;
  }
  for (const TXshLevelP &level : kept) cast->removeLevel(level.getPointer(), true);
  TUndoManager::manager()->add(undo);
  TSceneHandle *handle = TApp::instance()->getCurrentScene();
  handle->setDirtyFlag(true);
  handle->notifyCastChange();
  return true;
}

void addMissingLevelsToCast(std::set<TXshLevel *> &levels) {
  KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
  if (!scene) return;
  TLevelSet *cast = scene->getLevelSet();
  std::set<std::wstring> namesGiven;
  auto isFree     = [&](const std::wstring &name) {
    return !cast->getLevel(name) && !namesGiven.count(name);
  };
  auto *undo = new AddLevelsToCastUndo();
  for (TXshLevel *level : levels) {
    if (!level || cast->hasLevel(level) || level->getName().empty()) continue;
    std::wstring name = level->getName();
    NameModifier modifier(name);
    while (!isFree(name)) name = modifier.getNext();
    namesGiven.insert(name);
    undo->add(level, name);
  }
  if (undo->isEmpty()) {
    delete undo;
    return;
  }
  undo->redo();
  TUndoManager::manager()->add(undo);
}

void addMissingLevelsToCast(const QList<TXshColumnP> &columns) {
  std::set<TXshLevel *> levels;
  for (const TXshColumnP &column : columns) {
    TXshCellColumn *cells = column ? column->getCellColumn() : nullptr;
    if (!cells) continue;
    std::vector<TXshLevel *> columnLevels;
    cells->getLevels(columnLevels);
    levels.insert(columnLevels.begin(), columnLevels.end());
  }
  addMissingLevelsToCast(levels);
}

}  // namespace LevelCmd
