#include "filmstripcommand.h"

// Exposing frames of a level in a new column of the sheet being edited: one
// cell a frame, from row 0 down, ascending ids, no holds.

#include "kravoscene.h"
#include "tapp.h"
#include "tlevelset.h"
#include "tscenehandle.h"
#include "tundo.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshcell.h"
#include "txshlevel.h"
#include "txshpalettecolumn.h"
#include "txshpalettelevel.h"
#include "txshsimplelevel.h"
#include "txshsoundlevel.h"

#include <QObject>
#include <QString>

#include <string>
#include <vector>

namespace {

TXsheet *exposeCurrentXsheet() { return TApp::instance()->getCurrentXsheet()->getXsheet(); }

TXshLevel *exposeCastLevel(const std::wstring &name) {
  KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
  return scene ? scene->getLevelSet()->getLevel(name) : nullptr;
}

// Writes the frames of the level at rows 0, 1, ... of the first free column
// of the sheet being edited (a new palette column first for a palette
// level); the column used.
int exposeFramesInFreeColumn(TXshLevel *level, const std::set<TFrameId> &fids) {
  TXsheet *xsh    = exposeCurrentXsheet();
  const int col   = xsh->getFirstFreeColumnIndex();
  if (level->getPaletteLevel()) xsh->insertColumn(col, new TXshPaletteColumn());
  int row = 0;
  for (const TFrameId &fid : fids) xsh->setCell(row++, col, TXshCell(TXshLevelP(level), fid));
  TApp::instance()->getCurrentXsheet()->notifyXsheetChanged();
  return col;
}

// The record finds its level by name in the cast: it keeps no level alive.
class MoveLevelToSceneUndo final : public TUndo {
  std::wstring m_levelName;
  // The column the cells went into. A redo takes the first free column of
  // its own time and remembers it, so that the undo after it empties the
  // column that redo filled.
  mutable int m_col;
  std::set<TFrameId> m_fids;

public:
  MoveLevelToSceneUndo(const std::wstring &levelName, int col, const std::set<TFrameId> &fids)
      : m_levelName(levelName), m_col(col), m_fids(fids) {}

  void undo() const override {
    TXshLevel *level = exposeCastLevel(m_levelName);
    TXsheet *xsh     = exposeCurrentXsheet();
    if (level && level->getPaletteLevel())
      xsh->removeColumn(m_col);
    else
      xsh->clearCells(0, m_col, int(m_fids.size()));
    TApp::instance()->getCurrentXsheet()->notifyXsheetChanged();
  }

  void redo() const override {
    TXshLevel *level = exposeCastLevel(m_levelName);
    if (!level || m_fids.empty()) return;
    m_col = exposeFramesInFreeColumn(level, m_fids);
  }

  int getSize() const override { return int(sizeof(*this)); }
  QString getHistoryString() override {
    return QObject::tr("Move Level to Scene  : Level %1")
        .arg(QString::fromStdWString(m_levelName));
  }
  int getHistoryType() override { return HistoryType::FilmStrip; }
};

void exposeWithUndo(TXshLevel *level, const std::set<TFrameId> &fids) {
  const int col = exposeFramesInFreeColumn(level, fids);
  TUndoManager::manager()->add(new MoveLevelToSceneUndo(level->getName(), col, fids));
  TApp::instance()->getCurrentScene()->setDirtyFlag(true);
}

}  // namespace

namespace FilmstripCmd {

void moveToScene(TXshLevel *level, std::set<TFrameId> &fids) {
  if (fids.empty() || !level) return;
  exposeWithUndo(level, fids);
}

void moveToScene(TXshSimpleLevel *sl) {
  if (!sl) return;
  const std::vector<TFrameId> all = sl->getFids();
  std::set<TFrameId> fids(all.begin(), all.end());
  moveToScene(sl, fids);
}

void moveToScene(TXshSoundLevel *sl) {
  if (!sl) return;
  const std::vector<TFrameId> all = sl->getCellFrameIds();
  std::set<TFrameId> fids(all.begin(), all.end());
  moveToScene(sl, fids);
}

void moveToScene(TXshPaletteLevel *pl) {
  if (!pl) return;
  exposeWithUndo(pl, {TFrameId(1)});
}

}  // namespace FilmstripCmd
