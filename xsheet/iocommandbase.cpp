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

#include <QCoreApplication>
#include <algorithm>
#include <QFileInfo>
#include <QObject>
#include <QStringList>

namespace {

// Puts the frames of a level into a column: the cells written or inserted,
// and the column inserted for them when there was one.
class IoCmdExposeUndo final : public TUndo {
  TXshLevelP m_level;
  int m_row, m_col;
  std::vector<TFrameId> m_fids;
  bool m_insert;
  bool m_newColumn;
  std::vector<TXshCell> m_oldCells;  // what overwritten rows held

public:
  IoCmdExposeUndo(TXshSimpleLevel *level, int row, int col, const std::vector<TFrameId> &fids,
                  bool insert, bool newColumn)
      : m_level(level), m_row(row), m_col(col), m_fids(fids), m_insert(insert)
      , m_newColumn(newColumn) {
    if (m_insert || m_newColumn) return;
    const TXsheet *xsh = currentXsheet();
    for (int i = 0; i < int(m_fids.size()); ++i)
      m_oldCells.push_back(xsh->getCell(m_row + i, m_col, false, false));
  }

  // False when the column cannot take the level's cells.
  bool apply() const {
    TXsheet *xsh = currentXsheet();
    if (m_newColumn) xsh->insertColumn(m_col);
    if (xsh->exposeLevel(m_row, m_col, m_level.getPointer(), m_fids, m_insert) > 0) return true;
    if (m_newColumn) xsh->removeColumn(m_col);
    return false;
  }
  void redo() const override {
    apply();
    notifyXsheet();
    setSceneDirty();
  }
  void undo() const override {
    TXsheet *xsh = currentXsheet();
    if (m_newColumn)
      xsh->removeColumn(m_col);
    else if (m_insert)
      xsh->removeCells(m_row, m_col, int(m_fids.size()), true);
    else
      xsh->setCells(m_row, m_col, int(m_oldCells.size()), m_oldCells.data());
    notifyXsheet();
    setSceneDirty();
  }
  int getSize() const override {
    return int(sizeof(*this) + m_fids.size() * sizeof(TFrameId) +
               m_oldCells.size() * sizeof(TXshCell));
  }
  QString getHistoryString() override {
    return QObject::tr("Expose Level : %1").arg(QString::fromStdWString(m_level->getName()));
  }
  int getHistoryType() override { return HistoryType::Xsheet; }
};

// A level read from a file into the cast.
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
    return QObject::tr("Load Level : %1").arg(QString::fromStdWString(m_level->getName()));
  }
  int getHistoryType() override { return HistoryType::Xsheet; }
};

// Exposes with undo; the column the frames went to, -1 when none.
int ioCmdExpose(TXshSimpleLevel *sl, int row, int col, const std::vector<TFrameId> &fids,
                bool insert, bool overWrite) {
  TXsheet *xsh = currentXsheet();
  if (!sl || !xsh || fids.empty() || row < 0) return -1;
  const int count = int(fids.size());
  bool newColumn  = false;
  if (!insert && !overWrite) {
    TXshColumn *column = col >= 0 ? xsh->getColumn(col) : nullptr;
    bool fits          = column && column->getCellColumn();
    for (int r = row; fits && r < row + count; ++r)
      fits = xsh->getCell(r, col, false, false).isEmpty();
    fits = fits && (column->isEmpty() || column->getColumnType() == TXshColumn::eLevelType);
    if (!fits) {
      newColumn = true;
      col       = column ? col + 1 : std::max(col, 0);
    }
  }
  if (col < 0) return -1;
  IoCmdExposeUndo *undo = new IoCmdExposeUndo(sl, row, col, fids, insert, newColumn);
  if (!undo->apply()) {
    delete undo;
    return -1;
  }
  TUndoManager::manager()->add(undo);
  if (newColumn) app()->getCurrentColumn()->setColumnIndex(col);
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

LoadResourceArguments::LoadResourceArguments(const TFilePath &fp, const TFilePath &castFolder)
    : castFolder(castFolder) {
  if (!fp.isEmpty()) resourceDatas.emplace_back(fp);
}

void exposeLevel(TXshSimpleLevel *sl, int row, int col, const std::vector<TFrameId> &fids,
                 bool insert, bool overWrite) {
  TUndoScopedBlock block;
  if (ioCmdExpose(sl, row, col, fids, insert, overWrite) < 0) return;
  notifyXsheet();
  setSceneDirty();
}

int loadResources(LoadResourceArguments &args, bool updateRecentFile,
                  LoadResourceArguments::ScopedBlock *sb) {
  if (const LoadResourcesFunction &function = ioCmdLoadResourcesFunction())
    return function(args, updateRecentFile, sb);
  std::unique_ptr<TUndoScopedBlock> block;
  if (!sb) block.reset(new TUndoScopedBlock());
  return ioCmdLoadDrawingLevels(args);
}

void setLoadResourcesFunction(const LoadResourcesFunction &function) {
  ioCmdLoadResourcesFunction() = function;
}

}  // namespace IoCmd
