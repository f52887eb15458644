#include "columncommand.h"

#include "cellcommandcontext.h"
#include "columnfan.h"
#include "orientation.h"
#include "tapp.h"
#include "tobjecthandle.h"
#include "tscenehandle.h"
#include "tstageobject.h"
#include "tstageobjectid.h"
#include "tundo.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshcolumn.h"
#include "txshfoldercolumn.h"

#include <QList>
#include <QObject>
#include <QStack>
#include <QString>
#include <QStringList>

#include <map>
#include <utility>
#include <vector>

// Empty columns, column folders and loops.

namespace {

typedef std::vector<std::pair<int, QStack<int>>> FoldersIndexStacks;



void foldersAdd(ColumnCommandUndo *undo) {
  if (undo->isConsistent())
    TUndoManager::manager()->add(undo);
  else
    delete undo;
}

// The innermost folder around the column; 0 outside folders.
int foldersInnermostId(const TXshColumn *column) {
  return column && column->isInFolder() ? column->getFolderId(-1) : 0;
}

int foldersIndexOf(const TXsheet *xsh, const TXshColumn *column) {
  for (int c = 0; c < xsh->getColumnCount(); ++c)
    if (xsh->getColumn(c) == column) return c;
  return -1;
}

class InsertEmptyColumnsUndo final : public ColumnCommandUndo {
  std::vector<std::pair<int, int>> m_columnBlocks;  // (index, count), ascending
  // Redo gives a sheet without columns a first one; undo takes it away again.
  mutable bool m_addedFirstColumn = false;

public:
  explicit InsertEmptyColumnsUndo(const std::vector<std::pair<int, int>> &blocks)
      : m_columnBlocks(blocks) {}

  bool isConsistent() const override { return true; }
  int getSize() const override { return sizeof(*this); }
  void redo() const override {
    TXsheet *xsh       = currentXsheet();
    m_addedFirstColumn = xsh->getColumnCount() == 0;
    if (m_addedFirstColumn) xsh->insertColumn(0);
    for (auto it = m_columnBlocks.rbegin(); it != m_columnBlocks.rend(); ++it)
      for (int i = 0; i < it->second; ++i) xsh->insertColumn(it->first, TXshColumn::eLevelType);
    notifyXsheetEdited(true);
  }
  void undo() const override {
    TXsheet *xsh = currentXsheet();
    for (const auto &block : m_columnBlocks)
      for (int i = 0; i < block.second; ++i) xsh->removeColumn(block.first);
    if (m_addedFirstColumn) xsh->removeColumn(0);
    notifyXsheetEdited(true);
  }
  QString getHistoryString() override {
    QStringList columns;
    for (const auto &block : m_columnBlocks)
      columns << QObject::tr("Col%1").arg(block.first + 1);
    return QObject::tr("Insert Column :  ") + columns.join(", ");
  }
  int getHistoryType() override { return HistoryType::Xsheet; }
};

class GroupColumnsUndo final : public ColumnCommandUndo {
  int m_folderId  = 0;
  int m_folderCol = -1;
  FoldersIndexStacks m_oldIndices;  // highest index first

public:
  void initialize(const std::set<int> &indices) {
    TXsheet *xsh = currentXsheet();
    m_folderId   = xsh->getNewFolderId();
    m_folderCol  = *indices.rbegin() + 1;
    for (auto it = indices.rbegin(); it != indices.rend(); ++it)
      if (TXshColumn *column = xsh->getColumn(*it))
        m_oldIndices.emplace_back(*it, column->getFolderIdStack());
  }

  bool isConsistent() const override { return true; }
  int getSize() const override { return sizeof(*this); }
  void redo() const override {
    if (m_oldIndices.empty()) return;
    TXsheet *xsh       = currentXsheet();
    TXshColumn *folder = xsh->insertColumn(m_folderCol, TXshColumn::eFolderType);
    xsh->getStageObject(TStageObjectId::ColumnId(m_folderCol))
        ->setName(QString("Folder%1").arg(m_folderId).toStdString());
    folder->getFolderColumn()->setFolderColumnFolderId(m_folderId);

    const int top = m_oldIndices.front().first;
    QStack<int> base;
    if (TXshColumn *highest = xsh->getColumn(top)) base = highest->getFolderIdStack();
    folder->setFolderIdStack(base);
    base.push(m_folderId);

    // A grouped folder stays nested, inside the new one, around its members.
    std::vector<int> metFolders;
    for (int i = 0; i < int(m_oldIndices.size()); ++i) {
      const auto &entry  = m_oldIndices[size_t(i)];
      TXshColumn *column = xsh->getColumn(entry.first);
      if (column) {
        QStack<int> stack = base;
        for (int id : metFolders)
          if (entry.second.contains(id)) stack.push(id);
        column->setFolderId(m_folderId);
        column->setFolderIdStack(stack);
      }
      xsh->moveColumn(entry.first, top - i);
      if (TXshFolderColumn *grouped = column ? column->getFolderColumn() : nullptr)
        metFolders.push_back(grouped->getFolderColumnFolderId());
    }
    notifyXsheetEdited(true);
  }
  void undo() const override {
    if (m_oldIndices.empty()) return;
    TXsheet *xsh  = currentXsheet();
    const int n   = int(m_oldIndices.size());
    const int top = m_oldIndices.front().first;
    for (int k = 0; k < n; ++k) {
      const int col     = top - n + 1 + k;
      const auto &entry = m_oldIndices[size_t(n - 1 - k)];
      for (const Orientation *o : Orientations::all()) {
        ColumnFan *fan = xsh->getColumnFan(o);
        if (!fan->isVisible(col)) fan->show(col);
      }
      if (TXshColumn *column = xsh->getColumn(col)) column->setFolderIdStack(entry.second);
      xsh->moveColumn(col, entry.first);
    }
    xsh->removeColumn(m_folderCol);
    notifyXsheetEdited(true);
  }
  QString getHistoryString() override { return QObject::tr("Group Columns"); }
  int getHistoryType() override { return HistoryType::Xsheet; }
};

class UngroupColumnsUndo final : public ColumnCommandUndo {
  FoldersIndexStacks m_oldIndices;  // ascending
  FoldersIndexStacks m_newIndices;  // same order
  std::vector<int> m_oldFolderIds;
  // Folded folders the ungroup opened: undo folds them again.
  std::vector<TXshColumnP> m_openedFolders;

  void setOpened(bool open) const {
    TXsheet *xsh = currentXsheet();
    for (const TXshColumnP &folder : m_openedFolders) {
      const int index = foldersIndexOf(xsh, folder.getPointer());
      if (index >= 0) xsh->openCloseFolder(index, open);
    }
  }

public:
  UngroupColumnsUndo(const FoldersIndexStacks &oldIndices, const FoldersIndexStacks &newIndices,
                     const std::vector<TXshColumnP> &openedFolders)
      : m_oldIndices(oldIndices), m_newIndices(newIndices), m_openedFolders(openedFolders) {}

  bool isConsistent() const override { return true; }
  int getSize() const override { return sizeof(*this); }
  void redo() const override {
    if (m_oldIndices.empty()) return;
    TXsheet *xsh = currentXsheet();
    for (size_t i = 0; i < m_oldIndices.size(); ++i) {
      if (TXshColumn *column = xsh->getColumn(m_oldIndices[i].first))
        column->setFolderIdStack(m_newIndices[i].second);
      xsh->moveColumn(m_oldIndices[i].first, m_newIndices[i].first);
    }
    setOpened(true);
    notifyXsheetEdited(true);
  }
  void undo() const override {
    if (m_oldIndices.empty()) return;
    TXsheet *xsh = currentXsheet();
    for (size_t i = m_oldIndices.size(); i-- > 0;) {
      xsh->moveColumn(m_newIndices[i].first, m_oldIndices[i].first);
      if (TXshColumn *column = xsh->getColumn(m_oldIndices[i].first))
        column->setFolderIdStack(m_oldIndices[i].second);
    }
    setOpened(false);
    notifyXsheetEdited(true);
  }
  QString getHistoryString() override { return QObject::tr("Ungroup Columns"); }
  int getHistoryType() override { return HistoryType::Xsheet; }
};

class LoopColumnsUndo final : public ColumnCommandUndo {
  std::set<int> m_indices;

public:
  explicit LoopColumnsUndo(const std::set<int> &indices) : m_indices(indices) {}

  bool isConsistent() const override { return true; }
  int getSize() const override { return sizeof(*this); }
  void redo() const override {
    if (m_indices.empty()) return;
    TXsheet *xsh = currentXsheet();
    for (int index : m_indices) {
      TXshColumn *column = xsh->getColumn(index);
      if (!column) continue;
      int r0 = 0, r1 = -1;
      column->getRange(r0, r1, false);
      column->addLoop(r0, r1);
    }
    notifyXsheetEdited();
  }
  void undo() const override {
    if (m_indices.empty()) return;
    TXsheet *xsh = currentXsheet();
    for (int index : m_indices) {
      TXshColumn *column = xsh->getColumn(index);
      if (!column) continue;
      for (const auto &loop : column->getLoops()) column->removeLoop(loop);
    }
    notifyXsheetEdited();
  }
  QString getHistoryString() override { return QObject::tr("Loop Columns"); }
  int getHistoryType() override { return HistoryType::Xsheet; }
};

class RemoveColumnLoopsUndo final : public ColumnCommandUndo {
  std::map<int, QList<std::pair<int, int>>> m_columnLoops;

public:
  void initialize(const std::set<int> &indices) {
    TXsheet *xsh = currentXsheet();
    for (int index : indices)
      if (TXshColumn *column = xsh->getColumn(index)) m_columnLoops[index] = column->getLoops();
  }

  bool isConsistent() const override { return true; }
  int getSize() const override { return sizeof(*this); }
  void redo() const override {
    TXsheet *xsh = currentXsheet();
    for (const auto &entry : m_columnLoops)
      if (TXshColumn *column = xsh->getColumn(entry.first))
        for (const auto &loop : entry.second) column->removeLoop(loop);
    notifyXsheetEdited();
  }
  void undo() const override {
    TXsheet *xsh = currentXsheet();
    for (const auto &entry : m_columnLoops)
      if (TXshColumn *column = xsh->getColumn(entry.first))
        for (const auto &loop : entry.second) column->addLoop(loop);
    notifyXsheetEdited();
  }
  QString getHistoryString() override { return QObject::tr("Remove Column Loops"); }
  int getHistoryType() override { return HistoryType::Xsheet; }
};

// A column whose cells span two rows or more.
bool foldersSpansRows(TXshColumn *column) {
  int r0 = 0, r1 = -1;
  column->getRange(r0, r1, false);
  return r0 < r1;
}

}  // namespace

namespace ColumnCmd {

void insertEmptyColumn(int index) { insertEmptyColumns({index}, false); }

void insertEmptyColumns(const std::set<int> &indices, bool insertAfter) {
  if (indices.empty()) return;
  std::vector<int> list(indices.begin(), indices.end());
  if (list.front() < 0) {
    if (!insertAfter) return;
    list.front() = 0;
    insertAfter  = false;
  }
  // One block per run of neighbouring columns.
  std::vector<std::pair<int, int>> blocks;
  for (size_t i = 0; i < list.size();) {
    size_t j = i + 1;
    while (j < list.size() && list[j] == list[j - 1] + 1) ++j;
    const int count = int(j - i);
    blocks.emplace_back(insertAfter ? list[i] + count : list[i], count);
    i = j;
  }
  InsertEmptyColumnsUndo *undo = new InsertEmptyColumnsUndo(blocks);
  undo->redo();
  foldersAdd(undo);
}

void groupColumns(const std::set<int> &indices) {
  TXsheet *xsh = currentXsheet();
  std::set<int> kept;
  for (int index : indices)
    if (index >= 0 && xsh->getColumn(index)) kept.insert(index);
  if (kept.empty()) return;
  GroupColumnsUndo *undo = new GroupColumnsUndo();
  undo->initialize(kept);
  undo->redo();
  foldersAdd(undo);
}

void ungroupColumns(const std::set<int> &indices) {
  TXsheet *xsh = currentXsheet();
  std::vector<int> kept;
  for (int index : indices) {
    TXshColumn *column = index >= 0 ? xsh->getColumn(index) : nullptr;
    if (column && (column->isInFolder() || column->getFolderColumn())) kept.push_back(index);
  }
  if (kept.empty()) return;

  // Out of the innermost folder, walking from the right.
  FoldersIndexStacks oldIndices, newIndices;
  std::vector<TXshColumnP> openedFolders;
  int folderId = 0;
  for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
    TXshColumn *column = xsh->getColumn(*it);
    oldIndices.insert(oldIndices.begin(), std::make_pair(*it, column->getFolderIdStack()));
    TXshFolderColumn *folder = column->getFolderColumn();
    if (folderId == 0 || !column->isContainedInFolder(folderId))
      folderId = folder ? folder->getFolderColumnFolderId() : foldersInnermostId(column);
    const int position = column->getFolderIdStack().indexOf(folderId);
    if (position >= 0) {
      column->removeFolderId(position);
    } else if (folder) {
      column->removeFromAllFolders();
      if (!folder->isExpanded()) {
        xsh->openCloseFolder(*it, true);
        openedFolders.emplace_back(column);
      }
    }
  }

  // Then out of the folders' runs, walking from the left.
  std::vector<TXshColumnP> emptiedFolders;
  for (int index : kept) {
    TXshColumn *column       = xsh->getColumn(index);
    TXshFolderColumn *folder = column->getFolderColumn();
    const int ownId          = folder ? folder->getFolderColumnFolderId() : 0;
    int newIndex             = index;
    while (newIndex > 0) {
      const int leftId = foldersInnermostId(xsh->getColumn(newIndex - 1));
      if (leftId == 0 || column->isContainedInFolder(leftId) || (folder && leftId == ownId)) break;
      --newIndex;
    }
    newIndices.emplace_back(newIndex, column->getFolderIdStack());
    xsh->moveColumn(index, newIndex);
    if (folder && (newIndex == 0 || foldersInnermostId(xsh->getColumn(newIndex - 1)) != ownId))
      emptiedFolders.emplace_back(column);
  }

  const bool deleting = !emptiedFolders.empty();
  if (deleting) TUndoManager::manager()->beginBlock();
  foldersAdd(new UngroupColumnsUndo(oldIndices, newIndices, openedFolders));
  if (deleting) {
    // Looked up now: a later column of the walk may have moved past them.
    std::set<int> emptied;
    for (const TXshColumnP &folder : emptiedFolders) {
      const int index = foldersIndexOf(xsh, folder.getPointer());
      if (index >= 0) emptied.insert(index);
    }
    ColumnCmd::deleteColumns(emptied, false, false);
    TUndoManager::manager()->endBlock();
  }
  notifyXsheetEdited(true);
}

void loopColumns(std::set<int> &indices) {
  TXsheet *xsh = currentXsheet();
  std::set<int> looped;
  for (int index : indices) {
    TXshColumn *column = index >= 0 ? xsh->getColumn(index) : nullptr;
    if (!column || column->isEmpty() || column->getSoundColumn() || column->getSoundTextColumn() ||
        column->getFolderColumn() || column->hasLoops() || !foldersSpansRows(column))
      continue;
    looped.insert(index);
  }
  if (looped.empty()) return;
  LoopColumnsUndo *undo = new LoopColumnsUndo(looped);
  TUndoManager::manager()->add(undo);
  undo->redo();
}

void removeColumnLoops(std::set<int> &indices) {
  TXsheet *xsh = currentXsheet();
  std::set<int> kept;
  for (int index : indices) {
    TXshColumn *column = index >= 0 ? xsh->getColumn(index) : nullptr;
    if (column && column->hasLoops() && foldersSpansRows(column)) kept.insert(index);
  }
  if (kept.empty()) return;
  RemoveColumnLoopsUndo *undo = new RemoveColumnLoopsUndo();
  undo->initialize(kept);
  TUndoManager::manager()->add(undo);
  undo->redo();
}

}  // namespace ColumnCmd
