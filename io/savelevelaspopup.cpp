#include "savelevelaspopup.h"

#include "filebrowserhooks.h"
#include "iocommand.h"
#include "levelcellsundo.h"
#include "tapp.h"

#include "dialogs.h"
#include "filenamecheck.h"
#include "lineedit.h"

#include "kravoscene.h"
#include "preferences.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "tlevelset.h"
#include "tscenehandle.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshlevelhandle.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include "tundo.h"

#include <QObject>
#include <QPushButton>

#include <utility>
#include <vector>

namespace {

KravoScene *saveAsCurrentScene() { return TApp::instance()->getCurrentScene()->getScene(); }

// The old level leaving the cast once nothing shows it, and the current
// level passing from the old level to the new one. Last record of the
// replacement's block, so its undo runs first: the old level is back in the
// cast before the cells that show it come back.
class SaveLevelAsCastUndo final : public TUndo {
  TXshLevelP m_oldLevel, m_newLevel;
  TFilePath m_castFolder;  // the old level's cast folder; empty: it stayed in the cast
  bool m_removed;

  void setCurrentLevel(TXshLevel *from, TXshLevel *to) const {
    TXshLevelHandle *handle = TApp::instance()->getCurrentLevel();
    if (handle->getLevel() == from) handle->setLevel(to);
  }

public:
  SaveLevelAsCastUndo(TXshLevel *oldLevel, TXshLevel *newLevel, const TFilePath &castFolder,
                      bool removed)
      : m_oldLevel(oldLevel), m_newLevel(newLevel), m_castFolder(castFolder), m_removed(removed) {}

  void undo() const override {
    KravoScene *scene = saveAsCurrentScene();
    if (m_removed && scene) {
      TLevelSet *cast = scene->getLevelSet();
      cast->insertLevel(m_oldLevel.getPointer());
      if (!m_castFolder.isEmpty()) cast->moveLevelToFolder(m_castFolder, m_oldLevel.getPointer());
    }
    setCurrentLevel(m_newLevel.getPointer(), m_oldLevel.getPointer());
    TApp::instance()->getCurrentScene()->notifyCastChange();
    TApp::instance()->getCurrentLevel()->notifyLevelChange();
  }
  void redo() const override {
    KravoScene *scene = saveAsCurrentScene();
    if (m_removed && scene) scene->getLevelSet()->removeLevel(m_oldLevel.getPointer(), true);
    setCurrentLevel(m_oldLevel.getPointer(), m_newLevel.getPointer());
    TApp::instance()->getCurrentScene()->notifyCastChange();
    TApp::instance()->getCurrentLevel()->notifyLevelChange();
  }
  int getSize() const override { return int(sizeof(*this)); }
  QString getHistoryString() override {
    return QObject::tr("Save Level As  %1").arg(QString::fromStdWString(m_newLevel->getName()));
  }
  int getHistoryType() override { return HistoryType::Xsheet; }
};

typedef std::vector<IoCmd::LevelCellsUndo::Change> SaveAsCellChanges;

// Every stored cell of oldLevel in the sheet now shows newLevel at the same
// frame. The stored cells are read, not the ones shown: a hold or a frame
// loop keeps its form instead of being written out as cells.
SaveAsCellChanges saveAsReplaceCells(TXsheet *xsh, TXshLevel *oldLevel, TXshLevel *newLevel) {
  SaveAsCellChanges changes;
  if (oldLevel == newLevel) return changes;
  for (int c = 0; c < xsh->getColumnCount(); ++c) {
    if (xsh->isColumnEmpty(c)) continue;
    int r0 = 0, r1 = -1;
    xsh->getCellRange(c, r0, r1);
    for (int r = r0; r <= r1; ++r) {
      const TXshCell cell = xsh->getCell(r, c, false, false);
      if (cell.isEmpty() || cell.m_level.getPointer() != oldLevel) continue;
      const TXshCell replaced(newLevel, cell.getFrameId());
      if (xsh->setCell(r, c, replaced)) changes.push_back({r, c, cell, replaced});
    }
  }
  return changes;
}

// The new level's cells in the first free column: all its frames from row 0
// when the level strip is current, else a copy of the current column's
// timing of the old level.
SaveAsCellChanges saveAsExposeCells(TXsheet *xsh, TXshLevel *oldLevel, TXshLevel *newLevel,
                                    int column, bool levelStrip) {
  SaveAsCellChanges changes;
  const int freeColumn = xsh->getFirstFreeColumnIndex();
  if (levelStrip) {
    const int written = xsh->exposeLevel(0, freeColumn, newLevel, std::vector<TFrameId>(),
                                         TFrameId(), TFrameId(), -1, -1, -1, true);
    for (int r = 0; r < written; ++r)
      changes.push_back({r, freeColumn, TXshCell(), xsh->getCell(r, freeColumn, false, false)});
    return changes;
  }
  int r0 = 0, r1 = -1;
  xsh->getCellRange(column, r0, r1);
  for (int r = r0; r <= r1; ++r) {
    const TXshCell cell = xsh->getCell(r, column);
    if (cell.isEmpty() || cell.m_level.getPointer() != oldLevel) continue;
    const TXshCell copied(newLevel, cell.getFrameId());
    if (xsh->setCell(r, freeColumn, copied)) changes.push_back({r, freeColumn, TXshCell(), copied});
  }
  return changes;
}

// What IoCmd::saveLevel writes for a path without a type: the level's own
// type, after ".." for a level of numbered files.
TFilePath saveAsWithLevelType(const TFilePath &path, const TXshSimpleLevel *sl) {
  if (!path.getUndottedType().empty()) return path;
  const TFilePath levelPath = sl->getPath();
  const std::wstring dots   = levelPath.getDots() == ".." ? L".." : L".";
  return TFilePath(path.getWideString() + dots +
                   QString::fromStdString(levelPath.getUndottedType()).toStdWString());
}

}  // namespace

// SaveLevelAsPopup

SaveLevelAsPopup::SaveLevelAsPopup() : FileBrowserPopup(tr("Save Level"), FOR_SAVING) {
  setOkText(tr("Save"));
}

void SaveLevelAsPopup::initFolder() { setFolder(currentDrawingsFolder()); }

bool SaveLevelAsPopup::execute() {
  if (m_selectedPaths.empty()) return false;
  TFilePath path = *m_selectedPaths.begin();
  if (isSpaceString(QString::fromStdWString(path.getWideName()))) return false;

  TApp *app = TApp::instance();
  const TXshLevelP oldLevel(app->getCurrentLevel()->getSimpleLevel());
  TXsheet *xsh     = app->getCurrentXsheet()->getXsheet();
  const int column = app->getCurrentColumn()->getColumnIndex();
  // Read now: the reload makes a row of the sheet the current frame.
  const bool levelStrip     = app->getCurrentFrame()->isEditingLevel();
  const TFrameId levelFrame = app->getCurrentFrame()->getFid();
  if (!oldLevel || !xsh) return false;

  if (!IoCmd::saveLevel(path)) {
    qWarning("SaveLevelAs failed for some reason.");
    return false;
  }
  if (oldLevel->getType() & FULLCOLOR_TYPE) return true;

  const bool replace = Preferences::instance()->getBoolValue(replaceAfterSaveLevelAs);
  if (!replace) {
    const int answer = RkGui::MsgBox(QObject::tr("Do you want to expose the renamed level ?"),
                                     QObject::tr("Expose"), QObject::tr("Don't expose"), 0);
    if (answer == 0) return false;
    if (answer == 2) return true;
  }

  TXshSimpleLevel *sl = app->getCurrentLevel()->getSimpleLevel();
  if (!sl) return false;
  if (path.getUndottedType().empty()) {
    path            = saveAsWithLevelType(path, sl);
    m_selectedPaths = {path};
  }

  KravoScene *scene   = saveAsCurrentScene();
  TXshLevel *newLevel = nullptr;
  {
    // The reload, the cells and the cast change are one step of the history.
    IoCmd::LoadResourceArguments::ScopedBlock block;
    IoCmd::LoadResourceArguments args(path, TFilePath());
    args.expose = false;
    if (IoCmd::loadResources(args, true, &block) == 0 || args.loadedLevels.empty()) return false;
    newLevel = args.loadedLevels.front();

    const int columnCount = xsh->getColumnCount();
    SaveAsCellChanges changes =
        replace ? saveAsReplaceCells(xsh, oldLevel.getPointer(), newLevel)
                : saveAsExposeCells(xsh, oldLevel.getPointer(), newLevel, column, levelStrip);
    if (!changes.empty())
      TUndoManager::manager()->add(
          new IoCmd::LevelCellsUndo(xsh, std::move(changes), columnCount,
                                    QObject::tr("Save Level As  %1")
                                        .arg(QString::fromStdWString(newLevel->getName()))));
    app->getCurrentXsheet()->notifyXsheetChanged();

    TFilePath castFolder;
    bool removed = false;
    if (replace && scene && !scene->getTopXsheet()->isLevelUsed(oldLevel.getPointer())) {
      TLevelSet *cast = scene->getLevelSet();
      castFolder      = cast->getFolder(oldLevel.getPointer());
      removed         = cast->removeLevel(oldLevel.getPointer(), true);
    }
    TUndoManager::manager()->add(
        new SaveLevelAsCastUndo(oldLevel.getPointer(), newLevel, castFolder, removed));
  }

  // After the block's notices, which make the current cell's level current.
  app->getCurrentLevel()->setLevel(newLevel);
  // The level strip stays the one being edited, on the same frame.
  if (levelStrip) app->getCurrentFrame()->setFid(levelFrame);
  app->getCurrentScene()->notifyCastChange();
  app->getCurrentLevel()->notifyLevelChange();
  FileBrowserHooks::refreshFolder(path.getParentDir());
  if (Preferences::instance()->getBoolValue(resetUndoOnSavingLevel))
    TUndoManager::manager()->reset();
  return true;
}

// SaveLevelAsCommandHandler

SaveLevelAsCommandHandler::SaveLevelAsCommandHandler() : MenuItemHandler("MI_SaveLevelAs") {}

void SaveLevelAsCommandHandler::execute() {
  TApp *app = TApp::instance();
  if (!app->getCurrentLevel()->getSimpleLevel()) {
    RkGui::warning(QObject::tr("No Current Level"));
    return;
  }
  if (!saveAsCurrentScene()) {
    RkGui::warning(QObject::tr("No Current Scene"));
    return;
  }
  if (!m_popup) m_popup = new SaveLevelAsPopup();
  m_popup->show();
  m_popup->raise();
  m_popup->activateWindow();
}

namespace {
SaveLevelAsCommandHandler saveLevelAsCommandHandler;
}  // namespace
