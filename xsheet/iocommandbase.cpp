#include "iocommandbase.h"

#include "cellcommandcontext.h"

#include "dialogs.h"
#include "kravoscene.h"
#include "tcolumnhandle.h"
#include "texception.h"
#include "tframehandle.h"
#include "tlevelset.h"
#include "txsheet.h"
#include "txshcell.h"
#include "txshcellcolumn.h"
#include "txshsimplelevel.h"

#include "preferences.h"
#include "progressdialog.h"
#include "tstageobjectcmd.h"
#include "tstageobjectid.h"
#include "tstageobjecttree.h"
#include "toolhandle.h"
#include "txshcolumn.h"

#include <QCoreApplication>
#include <QList>
#include <QMap>
#include <algorithm>
#include <map>
#include <QFileInfo>
#include <QObject>
#include <QStringList>

namespace {

// Puts frames of a level into a column (inserting, overwriting, or in the
// place the placement rule made), with what its undo needs to put the
// column back.
class ExposeLevelUndo final : public TUndo {
public:
  enum ExposeType { eOverWrite = 0, eShiftCells = 1, eNone = 2 };

private:
  TXshSimpleLevelP m_sl;
  std::vector<TXshCell> m_oldCells;
  std::vector<TFrameId> m_fids;
  std::map<int, QList<std::pair<int, int>>> m_loops;
  std::map<int, QMap<int, int>> m_cellMarks;
  int m_row, m_col, m_frameCount;
  bool m_insertEmptyColumn;
  ExposeType m_type;

public:
  ExposeLevelUndo(TXshSimpleLevel *sl, int row, int col, int frameCount, bool insertEmptyColumn,
                  ExposeType type)
      : m_sl(sl), m_row(row), m_col(col), m_frameCount(frameCount)
      , m_insertEmptyColumn(insertEmptyColumn), m_type(type) {
    TXsheet *xsh = currentXsheet();
    if (m_type == eOverWrite) {
      m_oldCells.resize(size_t(std::max(0, frameCount)));
      if (frameCount > 0) xsh->getCells(row, col, frameCount, m_oldCells.data());
    } else if (m_type == eShiftCells) {
      if (TXshColumn *column = xsh->getColumn(col)) {
        m_loops[col] = column->getLoops();
        if (TXshCellColumn *cells = column->getCellColumn())
          m_cellMarks[col] = cells->getCellMarks();
      }
    }
  }
  void setFids(const std::vector<TFrameId> &fids) { m_fids = fids; }

  void undo() const override {
    TXsheet *xsh = currentXsheet();
    setSceneDirty();
    if (m_insertEmptyColumn) {
      xsh->removeColumn(m_col);
      notifyXsheet();
      return;
    }
    // Marks stay on their rows where the rows come back.
    xsh->removeCells(m_row, m_col, m_frameCount, m_type != eShiftCells);
    if (m_type == eNone)
      xsh->insertCells(m_row, m_col, m_frameCount);
    else if (m_type == eOverWrite) {
      xsh->insertCells(m_row, m_col, m_frameCount);
      xsh->setCells(m_row, m_col, int(m_oldCells.size()), m_oldCells.data());
    } else if (TXshColumn *column = xsh->getColumn(m_col)) {
      auto loops = m_loops.find(m_col);
      column->setLoops(loops == m_loops.end() ? QList<std::pair<int, int>>() : loops->second);
      if (TXshCellColumn *cells = column->getCellColumn()) {
        auto marks = m_cellMarks.find(m_col);
        cells->setCellMarks(marks == m_cellMarks.end() ? QMap<int, int>() : marks->second);
      }
    }
    notifyXsheet();
  }
  void redo() const override {
    TXsheet *xsh = currentXsheet();
    setSceneDirty();
    if (m_insertEmptyColumn)
      xsh->insertColumn(m_col, TXshColumn::toColumnType(m_sl->getType()));
    if (m_fids.empty()) {
      xsh->removeCells(m_row, m_col, m_frameCount);
      xsh->exposeLevel(m_row, m_col, m_sl.getPointer(), false);
    } else {
      if (m_type == eShiftCells) {
        xsh->insertCells(m_row, m_col, m_frameCount);
        xsh->shiftMarkers(m_row, m_col, m_frameCount);
      }
      for (size_t k = 0; k < m_fids.size(); ++k)
        xsh->setCell(m_row + int(k), m_col, TXshCell(m_sl.getPointer(), m_fids[k]));
    }
    notifyXsheet();
  }
  int getSize() const override {
    return int(sizeof(*this) + m_fids.size() * sizeof(TFrameId) +
               m_oldCells.size() * sizeof(TXshCell));
  }
  QString getHistoryString() override {
    return QObject::tr("Expose Level  %1").arg(QString::fromStdWString(m_sl->getName()));
  }
  int getHistoryType() override { return HistoryType::Xsheet; }
};

// A level read from a file into the cast by the fallback loader.
class IoCmdLoadLevelUndo final : public TUndo {
  TXshLevelP m_level;

public:
  explicit IoCmdLoadLevelUndo(TXshLevel *level) : m_level(level) {}
  void redo() const override {
    currentScene()->getLevelSet()->insertLevel(m_level.getPointer());
    app()->getCurrentScene()->notifyCastChange();
  }
  void undo() const override {
    currentScene()->getLevelSet()->removeLevel(m_level.getPointer(), true);
    app()->getCurrentScene()->notifyCastChange();
  }
  int getSize() const override { return int(sizeof(*this)); }
  QString getHistoryString() override {
    return QObject::tr("Load Level  %1").arg(QString::fromStdWString(m_level->getName()));
  }
  int getHistoryType() override { return HistoryType::Xsheet; }
};

// The column the frames went to, -1 when nothing could be written (the
// sheet is then as before).
int ioCmdExpose(TXshSimpleLevel *sl, int row, int col, const std::vector<TFrameId> &fids,
                bool insert, bool overWrite) {
  TXsheet *xsh = currentXsheet();
  if (!sl || !xsh || fids.empty() || row < 0) return -1;
  const int frameCount   = int(fids.size());
  const int columnType   = TXshColumn::toColumnType(sl->getType());
  bool inserted          = false;
  ExposeLevelUndo::ExposeType type;
  if (!insert && !overWrite) {
    inserted = IoCmd::beforeCellsInsert(xsh, row, col, frameCount, columnType);
    type     = ExposeLevelUndo::eNone;
  } else
    type = overWrite ? ExposeLevelUndo::eOverWrite : ExposeLevelUndo::eShiftCells;
  if (col < 0) return -1;

  TUndoScopedBlock block;
  auto *undo = new ExposeLevelUndo(sl, row, col, frameCount, inserted, type);
  // Where the placement rule took an empty stretch out, the frames are
  // inserted in its place: writing over would cover the cells that moved up.
  const bool insertCells = type != ExposeLevelUndo::eOverWrite;
  if (xsh->exposeLevel(row, col, sl, fids, insertCells) <= 0) {
    delete undo;
    if (inserted)
      xsh->removeColumn(col);
    else if (type == ExposeLevelUndo::eNone)
      xsh->insertCells(row, col, frameCount);
    return -1;
  }
  if (type == ExposeLevelUndo::eShiftCells) xsh->shiftMarkers(row, col, frameCount);
  undo->setFids(fids);
  TUndoManager::manager()->add(undo);

  int r0 = 0, r1 = -1;
  xsh->getCellRange(col, r0, r1);
  if (inserted || r1 - r0 + 1 == frameCount)
    TStageObjectCmd::rename(TStageObjectId::ColumnId(col),
                            QString::fromStdWString(sl->getName()).toStdString(),
                            app()->getCurrentXsheet());
  return col;
}

QString ioCmdTr(const char *text) { return QCoreApplication::translate("IoCmd", text); }

// The drawing-level loader of this folder.
int ioCmdLoadDrawingLevels(IoCmd::LoadResourceArguments &args) {
  KravoScene *scene = currentScene();
  TXsheet *xsh      = currentXsheet();
  if (!scene || !xsh) return 0;
  const int row = args.row0 >= 0 ? args.row0 : std::max(0, app()->getCurrentFrame()->getFrame());
  int col = args.col0 >= 0 ? args.col0 : std::max(0, app()->getCurrentColumn()->getColumnIndex());

  QStringList failures;
  int exposed = 0;
  for (const IoCmd::ResourceData &data : args.resourceDatas) {
    const TFilePath &path = data.m_path;
    if (path.isEmpty()) continue;
    const QString shown = path.withoutParentDir().getQString();
    TXshSimpleLevel *sl = nullptr;
    bool loaded         = false;
    TXshLevel *held     = scene->getLevelSet()->getLevel(*scene, path);
    if (held && held->getSimpleLevel()) {
      sl = held->getSimpleLevel();
    } else if (QFileInfo(scene->decodeFilePath(path).getQString()).isDir()) {
      failures << ioCmdTr("%1: folders are not loaded into the sheet.").arg(shown);
      continue;
    } else {
      try {
        TXshLevel *level = scene->loadLevel(path);
        if (!level) {
          failures << ioCmdTr("%1: not a drawing level.").arg(shown);
          continue;
        }
        sl     = level->getSimpleLevel();
        loaded = true;
      } catch (const TException &e) {
        failures << ioCmdTr("%1: %2").arg(shown, QString::fromStdWString(e.getMessage()));
        continue;
      }
    }
    const std::vector<TFrameId> fids = sl->getFids();
    if (fids.empty()) {
      if (loaded) scene->getLevelSet()->removeLevel(sl, true);
      failures << ioCmdTr("%1: the level has no frames.").arg(shown);
      continue;
    }
    if (loaded) TUndoManager::manager()->add(new IoCmdLoadLevelUndo(sl));
    const int used = ioCmdExpose(sl, row, col, fids, false, false);
    if (used < 0) {
      failures << ioCmdTr("%1: the level cannot be exposed there.").arg(shown);
      continue;
    }
    args.loadedLevels.push_back(sl);
    col = used + 1;
    ++exposed;
  }
  if (exposed > 0) {
    notifyXsheet();
    setSceneDirty();
    app()->getCurrentScene()->notifyCastChange();
  }
  if (!failures.isEmpty())
    RkGui::error(ioCmdTr("These files could not be loaded:\n%1").arg(failures.join('\n')));
  return exposed;
}

IoCmd::LoadResourcesFunction &ioCmdLoadResourcesFunction() {
  static IoCmd::LoadResourcesFunction function;
  return function;
}

}  // namespace

namespace IoCmd {

LoadResourceArguments::LoadResourceArguments(const TFilePath &fp, const TFilePath &cast)
    : castFolder(cast)
    , importPolicy(ImportPolicy(Preferences::instance()->getIntValue(PreferencesItemId::importPolicy)))
    , expose(Preferences::instance()->getBoolValue(PreferencesItemId::autoExposeEnabled)) {
  if (!fp.isEmpty()) resourceDatas.emplace_back(fp);
}

LoadResourceArguments::ScopedBlock::Data::~Data() = default;

LoadResourceArguments::ScopedBlock::ScopedBlock() : m_data(new Data()) {}

LoadResourceArguments::ScopedBlock::~ScopedBlock() {
  if (m_data->m_loadedCount > 0) {
    TXsheetHandle *xsheet = app()->getCurrentXsheet();
    xsheet->notifyXsheetChanged();
    if (m_data->m_hasSoundLevel) xsheet->notifyXsheetSoundChanged();
    app()->getCurrentScene()->notifyCastChange();
    app()->getCurrentScene()->setDirtyFlag(true);
    app()->getCurrentTool()->onImageChanged(app()->getCurrentImageType());
  }
  m_data.reset();
  // The undo block closes in the base destructor, after this.
}

RkGui::ProgressDialog *LoadResourceArguments::ScopedBlock::progressDialog() const {
  if (!m_data->m_progressDialog)
    m_data->m_progressDialog.reset(
        new RkGui::ProgressDialog(QString(), QObject::tr("Cancel"), 0, 0, nullptr));
  return m_data->m_progressDialog.get();
}

void replaceEmptyColumn(TXsheet *xsh, int col, int columnType) {
  TStageObjectTree *tree = xsh->getStageObjectTree();
  // A spare object past every column holds the column's object while the
  // column is replaced; the new column's own object then takes the spare's
  // place and goes.
  const int spare = std::max(tree->getStageObjectCount(), xsh->getColumnCount() + 1);
  tree->getStageObject(TStageObjectId::ColumnId(spare), true);
  tree->swapColumns(col, spare);
  xsh->removeColumn(col);
  xsh->insertColumn(col, TXshColumn::ColumnType(columnType));
  tree->swapColumns(spare, col);
  tree->removeColumn(spare);
}

bool beforeCellsInsert(TXsheet *xsh, int row, int &col, int rowCount, int newLevelColumnType) {
  TXshColumn *column = xsh->getColumn(col);
  int i              = 0;
  while (i < rowCount && xsh->getCell(row + i, col, false, false).isEmpty()) ++i;
  if (column) {
    const bool empty = column->isEmpty();
    const int kind   = empty ? newLevelColumnType : int(column->getColumnType());
    if (col >= 0 && kind == newLevelColumnType && i == rowCount) {
      if (empty && int(column->getColumnType()) != newLevelColumnType)
        // An empty column of another kind cannot hold the cells.
        replaceEmptyColumn(xsh, col, newLevelColumnType);
      else
        xsh->removeCells(row, col, rowCount, true);  // refilled by insertion: marks stay
      return false;
    }
    ++col;
  }
  app()->getCurrentColumn()->setColumnIndex(col);
  xsh->insertColumn(col, TXshColumn::ColumnType(newLevelColumnType));
  return true;
}

bool exposeLevel(TXshSimpleLevel *sl, int row, int col, const std::vector<TFrameId> &fids,
                 bool insert, bool overWrite) {
  TUndoScopedBlock block;
  if (ioCmdExpose(sl, row, col, fids, insert, overWrite) < 0) return false;
  setSceneDirty();
  notifyXsheet();
  return true;
}

int loadResources(LoadResourceArguments &args, bool updateRecentFile,
                  LoadResourceArguments::ScopedBlock *sb) {
  if (const LoadResourcesFunction &function = ioCmdLoadResourcesFunction())
    return function(args, updateRecentFile, sb);
  if (args.resourceDatas.empty()) return 0;
  std::unique_ptr<TUndoScopedBlock> block;
  if (!sb) block.reset(new TUndoScopedBlock());
  return ioCmdLoadDrawingLevels(args);
}

void setLoadResourcesFunction(const LoadResourcesFunction &function) {
  ioCmdLoadResourcesFunction() = function;
}

}  // namespace IoCmd
