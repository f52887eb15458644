#include "levelcommand.h"

#include "kravoscene.h"
#include "namemodifier.h"
#include "tapp.h"
#include "tlevelset.h"
#include "tscenehandle.h"
#include "tundo.h"
#include "txshcellcolumn.h"
#include "txshlevel.h"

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

}  // namespace

namespace LevelCmd {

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
