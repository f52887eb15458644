#include "levelcommand.h"

#include "castselection.h"
#include "commandmanager.h"
#include "dialogs.h"
#include "kravoscene.h"
#include "namemodifier.h"
#include "preferences.h"
#include "tapp.h"
#include "tlevelset.h"
#include "tscenehandle.h"
#include "tselection.h"
#include "tundo.h"
#include "txshcell.h"
#include "txshcellcolumn.h"
#include "txshchildlevel.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshlevel.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QMainWindow>
#include <QObject>
#include <QPointer>
#include <QProgressDialog>

#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

KravoScene *castCurrentScene() { return TApp::instance()->getCurrentScene()->getScene(); }

TLevelSet *castOfCurrentScene() {
  KravoScene *scene = castCurrentScene();
  return scene ? scene->getLevelSet() : nullptr;
}

// The cast changed: the scene has something to save.
void castMarkSceneDirty() { TApp::instance()->getCurrentScene()->setDirtyFlag(true); }

// The level's place in the cast order; -1 when the cast does not hold it.
int castIndexOf(TLevelSet *cast, TXshLevel *level) {
  for (int i = 0; i < cast->getLevelCount(); ++i)
    if (cast->getLevel(i) == level) return i;
  return -1;
}

// One level taken out of the cast. The counted reference keeps the level
// alive while the record lives; undo puts it back in its place of the cast
// order and in the folder it was filed in (undone last first, the records of
// one removal of many give back the exact cast).
class DeleteLevelUndo final : public TUndo {
  TXshLevelP m_xl;
  TFilePath m_folder;
  int m_index;

public:
  DeleteLevelUndo(TXshLevel *level, TLevelSet *cast)
      : m_xl(level), m_folder(cast->getFolder(level)), m_index(castIndexOf(cast, level)) {}

  int getSize() const override { return int(sizeof(*this)) + 100; }

  void redo() const override {
    TLevelSet *cast = castOfCurrentScene();
    if (!cast) return;
    cast->removeLevel(m_xl.getPointer(), true);
    castMarkSceneDirty();
    TApp::instance()->getCurrentScene()->notifyCastChange();
  }

  void undo() const override {
    TLevelSet *cast = castOfCurrentScene();
    if (!cast) return;
    if (m_index >= 0)
      cast->insertLevel(m_xl.getPointer(), m_index);
    else
      cast->insertLevel(m_xl.getPointer());
    if (!m_folder.isEmpty()) cast->moveLevelToFolder(m_folder, m_xl.getPointer());
    castMarkSceneDirty();
    TApp::instance()->getCurrentScene()->notifyCastChange();
  }

  QString getHistoryString() override {
    return QObject::tr("Delete Level  : %1").arg(QString::fromStdWString(m_xl->getName()));
  }
};

// One level added to the cast, under a new name when its own was taken.
class addLevelToCastUndo final : public TUndo {
  TXshLevelP m_xl;
  std::wstring m_newName, m_oldName;

public:
  addLevelToCastUndo(TXshLevel *level, const std::wstring &newName = std::wstring(),
                     const std::wstring &oldName = std::wstring())
      : m_xl(level), m_newName(newName), m_oldName(oldName) {}

  int getSize() const override { return int(sizeof(*this)) + 100; }

  void redo() const override {
    KravoScene *scene = castCurrentScene();
    if (!scene) return;
    if (!m_newName.empty()) m_xl->setName(m_newName);
    // Its paths are read through the scene that holds it from now on.
    m_xl->setScene(scene);
    scene->getLevelSet()->insertLevel(m_xl.getPointer());
    castMarkSceneDirty();
    if (m_isLastInRedoBlock) TApp::instance()->getCurrentScene()->notifyCastChange();
  }

  void undo() const override {
    TLevelSet *cast = castOfCurrentScene();
    if (!cast) return;
    cast->removeLevel(m_xl.getPointer(), true);
    if (!m_oldName.empty()) m_xl->setName(m_oldName);
    castMarkSceneDirty();
    if (m_isLastInBlock) TApp::instance()->getCurrentScene()->notifyCastChange();
  }

  QString getHistoryString() override {
    return QObject::tr("Add Level to Scene Cast : %1")
        .arg(QString::fromStdWString(m_xl->getName()));
  }
};

// "Remove All Unused Levels".
class RemoveUnusedLevelsCommand final : public MenuItemHandler {
public:
  RemoveUnusedLevelsCommand() : MenuItemHandler("MI_RemoveUnused") {}
  void execute() override { LevelCmd::removeUnusedLevelsFromCast(true); }
} removeUnusedLevelsCommand;

// "Remove Level": the levels selected in the scene cast panel, each its own
// undo step.
class RemoveLevelCommand final : public MenuItemHandler {
public:
  RemoveLevelCommand() : MenuItemHandler("MI_RemoveLevel") {}
  void execute() override {
    CastSelection *selection = dynamic_cast<CastSelection *>(TSelection::getCurrent());
    if (!selection) return;
    std::vector<TXshLevel *> levels;
    selection->getSelectedLevels(levels);
    if (levels.empty()) {
      RkGui::error("No level selected");
      return;
    }
    KravoScene *scene = castCurrentScene();
    bool removed      = false;
    for (TXshLevel *level : levels)
      if (LevelCmd::removeLevelFromCast(level, scene, true)) removed = true;
    if (!removed) return;
    TApp::instance()->getCurrentXsheet()->notifyXsheetChanged();
    TApp::instance()->getCurrentScene()->notifyCastChange();
  }
} removeLevelCommand;

}  // namespace

namespace LevelCmd {

bool removeLevelFromCast(TXshLevel *level, KravoScene *scene, bool showMessage) {
  if (!scene) scene = castCurrentScene();
  // A level the cast does not hold has nothing to remove (and an undo of it
  // would add a level the cast never had).
  if (!scene || !level || !scene->getLevelSet()->hasLevel(level)) return false;
  if (scene->getTopXsheet()->isLevelUsed(level)) {
    if (showMessage)
      RkGui::error(QObject::tr("It is not possible to delete the used level %1.")
                       .arg(QString::fromStdWString(level->getName())));
    return false;
  }
  TLevelSet *cast = scene->getLevelSet();
  TUndoManager::manager()->add(new DeleteLevelUndo(level, cast));
  // The record holds the level from here on.
  cast->removeLevel(level, true);
  if (scene == castCurrentScene()) castMarkSceneDirty();
  return true;
}

bool removeUnusedLevelsFromCast(bool showMessage) {
  KravoScene *scene = castCurrentScene();
  if (!scene) return false;
  TLevelSet *cast = scene->getLevelSet();
  std::set<TXshLevel *> used;
  scene->getTopXsheet()->getUsedLevels(used);
  std::vector<TXshLevelP> unused;
  for (int i = 0; i < cast->getLevelCount(); ++i) {
    TXshLevel *level = cast->getLevel(i);
    if (level && !used.count(level)) unused.push_back(TXshLevelP(level));
  }
  if (unused.empty()) {
    if (showMessage) RkGui::error(QObject::tr("No unused levels"));
    return false;
  }
  TUndoManager::manager()->beginBlock();
  for (const TXshLevelP &level : unused) {
    TUndoManager::manager()->add(new DeleteLevelUndo(level.getPointer(), cast));
    cast->removeLevel(level.getPointer(), true);
  }
  castMarkSceneDirty();
  TApp::instance()->getCurrentXsheet()->notifyXsheetChanged();
  TApp::instance()->getCurrentScene()->notifyCastChange();
  TUndoManager::manager()->endBlock();
  return true;
}

void addMissingLevelsToCast(std::set<TXshLevel *> &levels) {
  for (auto it = levels.begin(); it != levels.end();)
    it = (*it && (*it)->getZeraryFxLevel()) ? levels.erase(it) : std::next(it);
  if (levels.empty()) return;
  KravoScene *scene = castCurrentScene();
  if (!scene) return;
  TLevelSet *cast = scene->getLevelSet();
  Preferences *preferences = Preferences::instance();
  const bool autoRemove    = preferences->getBoolValue(autoExposeEnabled) &&
                          preferences->getBoolValue(autoRemoveUnusedLevels);

  bool added = false;
  TUndoManager::manager()->beginBlock();
  for (TXshLevel *level : levels) {
    // The cast refuses a level without a name; one it holds stays as it is.
    if (!level || level->getName().empty() || cast->hasLevel(level)) continue;
    const std::wstring ownName = level->getName();
    TXshLevel *holder          = cast->getLevel(ownName);
    if (holder == level) continue;
    if (!holder) {
      auto *undo = new addLevelToCastUndo(level);
      undo->redo();
      TUndoManager::manager()->add(undo);
      added = true;
      continue;
    }
    // The name is taken: the modifier's candidates, the own name not again.
    NameModifier modifier(ownName);
    std::wstring candidate = modifier.getNext();
    for (;;) {
      TXshLevel *taken = cast->getLevel(candidate);
      if (!taken) break;
      if (autoRemove && LevelCmd::removeLevelFromCast(taken, scene, false)) {
        RkGui::info(QObject::tr("Removed unused level %1 from the scene cast. (This behavior "
                                "can be disabled in Preferences.)")
                        .arg(QString::fromStdWString(candidate)));
        break;
      }
      candidate = modifier.getNext();
    }
    auto *undo                = new addLevelToCastUndo(level, candidate, ownName);
    undo->m_isLastInRedoBlock = false;
    undo->redo();
    TUndoManager::manager()->add(undo);
    added = true;
  }
  TUndoManager::manager()->endBlock();
  if (added) TApp::instance()->getCurrentScene()->notifyCastChange();
}

void addMissingLevelsToCast(const QList<TXshColumnP> &columns) {
  std::set<TXshLevel *> levels;
  for (const TXshColumnP &column : columns) {
    TXshCellColumn *cells = column ? column->getCellColumn() : nullptr;
    int r0 = 0, r1 = -1;
    if (!cells || cells->getRange(r0, r1, false) <= 0) continue;
    TXshLevel *previous = nullptr;
    for (int row = r0; row <= r1; ++row) {
      const TXshCell cell = cells->getCell(row, true, true);
      TXshLevel *level    = cell.m_level.getPointer();
      if (!level || level == previous) continue;
      levels.insert(level);
      if (TXshChildLevel *child = level->getChildLevel())
        if (child->getXsheet()) child->getXsheet()->getUsedLevels(levels);
      previous = level;
    }
  }
  addMissingLevelsToCast(levels);
}

void loadAllUsedRasterLevelsAndPutInCache(bool cacheImagesAsWell) {
  KravoScene *scene = castCurrentScene();
  if (!scene) return;
  std::set<TXshLevel *> used;
  scene->getTopXsheet()->getUsedLevels(used);
  // Keyed by the level, which is also the order they are read in.
  std::map<TXshSimpleLevel *, int> targets;
  int total = 0;
  for (TXshLevel *level : used) {
    TXshSimpleLevel *sl = level ? level->getSimpleLevel() : nullptr;
    if (!sl || (sl->getType() != KVX_XSHLEVEL && sl->getType() != OVL_XSHLEVEL)) continue;
    targets[sl] = sl->getFrameCount();
    total += sl->getFrameCount();
  }

  QPointer<QProgressDialog> progress;
  if (total > 10) {
    progress = new QProgressDialog(QObject::tr("Loading Raster Images To Cache..."),
                                   QObject::tr("Cancel"), 0, total,
                                   TApp::instance()->getMainWindow());
    progress->setAttribute(Qt::WA_DeleteOnClose);
    progress->setWindowModality(Qt::WindowModal);
    progress->setMinimumDuration(0);
    progress->setAutoReset(false);
    progress->setAutoClose(false);
    progress->setValue(0);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    progress->show();
  }
  for (const auto &target : targets) {
    if (progress && progress->wasCanceled()) break;
    target.first->loadAllIconsAndPutInCache(cacheImagesAsWell);
    if (progress) {
      progress->setValue(progress->value() + target.second);
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
  }
  if (total > 10) {
    QApplication::restoreOverrideCursor();
    if (progress) progress->close();
  }
}

}  // namespace LevelCmd
