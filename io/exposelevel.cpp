#include "iocommand.h"
#include "loadresource.h"

#include "dialogs.h"
#include "kravoscene.h"
#include "tapp.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "tlevelset.h"
#include "tscenehandle.h"
#include "tstageobject.h"
#include "tstageobjectid.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshcolumn.h"
#include "txshlevelhandle.h"
#include "txshsoundtextcolumn.h"

#include <QObject>

#include <memory>

namespace {

TXsheet *exposeCurrentXsheet() { return TApp::instance()->getCurrentXsheet()->getXsheet(); }
KravoScene *exposeCurrentScene() { return TApp::instance()->getCurrentScene()->getScene(); }

void exposeNotifyXsheet() {
  TApp::instance()->getCurrentScene()->setDirtyFlag(true);
  TApp::instance()->getCurrentXsheet()->notifyXsheetChanged();
}

// A sound-text column of comments, put left of what the placement rule made.
class ExposeCommentUndo final : public TUndo {
  TXshColumnP m_soundtextColumn;
  int m_col;
  bool m_insertEmptyColumn;
  QString m_columnName;
  // Without an inserted column the placement rule took the empty stretch
  // rows m_row.. of the column now right of the comments out.
  int m_row, m_rowCount;

public:
  ExposeCommentUndo(TXshSoundTextColumn *column, int col, bool insertEmptyColumn,
                    const QString &columnName, int row, int rowCount)
      : m_soundtextColumn(column), m_col(col), m_insertEmptyColumn(insertEmptyColumn)
      , m_columnName(columnName), m_row(row), m_rowCount(rowCount) {}

  // The comments take the place of the column the placement rule made for
  // them: no empty column is left beside them.
  void redo() const override {
    TXsheet *xsh = exposeCurrentXsheet();
    if (!m_insertEmptyColumn && xsh->getColumn(m_col)) xsh->removeCells(m_row, m_col, m_rowCount);
    xsh->insertColumn(m_col, m_soundtextColumn.getPointer());
    xsh->getStageObject(TStageObjectId::ColumnId(m_col))->setName(m_columnName.toStdString());
    exposeNotifyXsheet();
  }
  void undo() const override {
    TXsheet *xsh = exposeCurrentXsheet();
    xsh->removeColumn(m_col);
    // The layout the placement rule found comes back.
    if (!m_insertEmptyColumn && xsh->getColumn(m_col)) xsh->insertCells(m_row, m_col, m_rowCount);
    exposeNotifyXsheet();
  }
  int getSize() const override { return int(sizeof(*this)); }
  int getHistoryType() override { return HistoryType::Xsheet; }
};

}  // namespace

namespace IoCmd {

// LoadLevelUndo -------------------------------------------------------------

void LoadLevelUndo::setCells(TXsheet *xsh, int row, int col, int rowCount) {
  m_row      = row;
  m_col      = col;
  m_rowCount = rowCount;
  m_cells.clear();
  if (rowCount <= 0) return;
  m_cells.resize(size_t(rowCount));
  xsh->getCells(row, col, rowCount, m_cells.data());
}

void LoadLevelUndo::undo() const {
  TApp *app      = TApp::instance();
  TXsheet *xsh   = exposeCurrentXsheet();
  KravoScene *sc = exposeCurrentScene();
  if (m_level && m_isFirstTime) sc->getLevelSet()->removeLevel(m_level.getPointer(), true);
  if (m_columnInserted)
    xsh->removeColumn(m_col);
  else if (m_rowCount > 0) {
    xsh->removeCells(m_row, m_col, m_rowCount, true);
    xsh->insertCells(m_row, m_col, m_rowCount);
    TXshColumn *column = xsh->getColumn(m_col);
    if (column && column->isEmpty() && column->getColumnType() != TXshColumn::eLevelType)
      replaceEmptyColumn(xsh, m_col, TXshColumn::eLevelType);
  }
  app->getCurrentScene()->setDirtyFlag(true);
  app->getCurrentXsheet()->notifyXsheetChanged();
  if (app->getCurrentFrame()->isEditingLevel() &&
      app->getCurrentLevel()->getLevel() == m_level.getPointer())
    app->getCurrentLevel()->setLevel(nullptr);
  app->getCurrentScene()->notifyCastChange();
}

void LoadLevelUndo::redo() const {
  TApp *app    = TApp::instance();
  TXsheet *xsh = exposeCurrentXsheet();
  if (m_level) exposeCurrentScene()->getLevelSet()->insertLevel(m_level.getPointer());
  const int kind = m_level ? TXshColumn::toColumnType(m_level->getType()) : TXshColumn::eLevelType;
  if (m_columnInserted) xsh->insertColumn(m_col, TXshColumn::ColumnType(kind));
  if (m_rowCount > 0) {
    TXshColumn *column = xsh->getColumn(m_col);
    if (column && column->isEmpty() && column->getColumnType() != kind)
      replaceEmptyColumn(xsh, m_col, kind);
    xsh->removeCells(m_row, m_col, m_rowCount, true);
    xsh->insertCells(m_row, m_col, m_rowCount);
    xsh->setCells(m_row, m_col, m_rowCount, m_cells.data());
  }
  app->getCurrentScene()->setDirtyFlag(true);
  app->getCurrentXsheet()->notifyXsheetChanged();
  if (app->getCurrentFrame()->isEditingLevel() && !app->getCurrentLevel()->getLevel())
    app->getCurrentLevel()->setLevel(m_level.getPointer());
  app->getCurrentScene()->notifyCastChange();
}

int LoadLevelUndo::getSize() const {
  return int(sizeof(*this) + m_cells.size() * sizeof(TXshCell));
}

QString LoadLevelUndo::getHistoryString() {
  return QObject::tr("Load Level  %1")
      .arg(m_level ? QString::fromStdWString(m_level->getName()) : QString());
}

// LoadAndReplaceLevelUndo ---------------------------------------------------

LoadAndReplaceLevelUndo::LoadAndReplaceLevelUndo(TXshSimpleLevel *level, int row0, int col0,
                                                 int row1, int col1)
    : m_level(level), m_row0(row0), m_col0(col0), m_row1(row1), m_col1(col1) {
  TXsheet *xsh = exposeCurrentXsheet();
  for (int c = col0; c <= col1; ++c)
    for (int r = row0; r <= row1; ++r) m_oldLevels[{r, c}] = xsh->getCell(r, c, false, false);
}

void LoadAndReplaceLevelUndo::undo() const {
  TXsheet *xsh = exposeCurrentXsheet();
  for (const auto &entry : m_oldLevels) {
    const TXshCell &old = entry.second;
    if (old.isEmpty())
      xsh->clearCells(entry.first.first, entry.first.second, 1);
    else
      xsh->setCell(entry.first.first, entry.first.second, old);
  }
  TApp::instance()->getCurrentScene()->setDirtyFlag(true);
  TApp::instance()->getCurrentXsheet()->notifyXsheetChanged();
  TApp::instance()->getCurrentScene()->notifyCastChange();
}

void LoadAndReplaceLevelUndo::redo() const {
  TXsheet *xsh = exposeCurrentXsheet();
  // Only the cells that showed a drawing were switched to the new level;
  // the empty ones stay empty.
  for (const auto &entry : m_oldLevels) {
    const TXshCell &old = entry.second;
    if (!old.getSimpleLevel()) continue;
    xsh->setCell(entry.first.first, entry.first.second,
                 TXshCell(m_level.getPointer(), old.getFrameId()));
  }
  TApp::instance()->getCurrentScene()->setDirtyFlag(true);
  TApp::instance()->getCurrentXsheet()->notifyXsheetChanged();
  TApp::instance()->getCurrentScene()->notifyCastChange();
}

QString LoadAndReplaceLevelUndo::getHistoryString() {
  return QObject::tr("Load and Replace Level  %1")
      .arg(QString::fromStdWString(m_level->getName()));
}

// Commands ------------------------------------------------------------------

bool exposeLevel(TXshSimpleLevel *sl, int row, int col, bool insert, bool overWrite) {
  if (!sl) return false;
  return exposeLevel(sl, row, col, sl->getFids(), insert, overWrite);
}

bool exposeComment(int row, int &col, QList<QString> commentList, QString fileName) {
  TXsheet *xsh = exposeCurrentXsheet();
  if (!xsh || commentList.isEmpty()) return false;
  TXshSoundTextColumn *column = new TXshSoundTextColumn();
  TXshColumnP holder(column);
  column->setXsheet(xsh);
  column->createSoundTextLevel(row, commentList);
  const int count     = commentList.size();
  const bool inserted = beforeCellsInsert(xsh, row, col, count, TXshColumn::eSoundTextType);
  if (inserted) xsh->removeColumn(col);  // the comments' column goes in its place
  xsh->insertColumn(col, column);
  xsh->getStageObject(TStageObjectId::ColumnId(col))->setName(fileName.toStdString());
  TUndoManager::manager()->add(new ExposeCommentUndo(column, col, inserted, fileName, row, count));
  exposeNotifyXsheet();
  return true;
}

bool importLipSync(TFilePath levelPath, QList<TFrameId> frameList, QList<QString> commentList,
                   QString fileName) {
  TApp *app = TApp::instance();
  int col   = app->getCurrentColumn()->getColumnIndex();
  int row   = app->getCurrentFrame()->getFrameIndex();
  if (row < 0) row = 0;
  LoadResourceArguments args;
  LoadResourceArguments::ScopedBlock block;
  exposeComment(row, col, commentList, fileName);
  args.resourceDatas.emplace_back(levelPath);
  args.expose = false;
  args.row0   = row;
  args.col0   = col;
  if (loadResources(args, false, &block) == 0 || args.loadedLevels.empty()) {
    RkGui::error(QObject::tr("It is not possible to load the level %1")
                     .arg(levelPath.getQString()));
    return false;
  }
  TXshSimpleLevel *sl = args.loadedLevels.front()->getSimpleLevel();
  if (!sl) return true;
  exposeLevel(sl, row, col, std::vector<TFrameId>(frameList.begin(), frameList.end()), false,
              false);
  return true;
}

}  // namespace IoCmd
