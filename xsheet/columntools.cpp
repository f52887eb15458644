// Selecting, moving and linking whole columns by their headers.

#include "columntools.h"

#include "xsheetdragtool.h"
#include "xsheetviewer.h"

#include "cellcommandcontext.h"
#include "columnfan.h"
#include "columnselection.h"
#include "orientation.h"
#include "preferences.h"
#include "tcolumnhandle.h"
#include "tstageobjectid.h"
#include "txsheet.h"
#include "txshcolumn.h"
#include "txshfoldercolumn.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <iterator>

namespace {

int lowestSelectableHeaderColumn() {
  return Preferences::instance()->isXsheetCameraColumnVisible() ? -1 : 0;
}

// Shift on an unselected column: fills the gap between it and the nearest
// selected columns on either side (or selects it alone where none is).
void fillColumnGap(TColumnSelection *selection, int c, int columnCount) {
  int ia = c, ib = c;
  for (int i = c - 1; i >= 0; --i)
    if (selection->isColumnSelected(i)) {
      ia = i + 1;
      break;
    }
  for (int i = c + 1; i < columnCount; ++i)
    if (selection->isColumnSelected(i)) {
      ib = i - 1;
      break;
    }
  std::set<int> range;
  for (int i = ia; i <= ib; ++i) range.insert(i);
  selection->selectColumns(range);
}

void selectColumnsExactly(TColumnSelection *selection, const std::set<int> &indices) {
  selection->selectNone();
  selection->selectColumns(indices);
}

// Shows each column in every orientation's fan unless a closed folder holds it.
void syncColumnFans(TXsheet *xsh, const std::set<int> &indices) {
  for (const Orientation *o : Orientations::all()) {
    ColumnFan *fan = xsh->getColumnFan(o);
    for (int index : indices) {
      TXshColumn *column = xsh->getColumn(index);
      if (column && !column->isColumnVisible())
        fan->hide(index);
      else
        fan->show(index);
    }
  }
}

// The header of a column in the viewer's current orientation.
QRect columnHeaderRect(const XsheetViewer *viewer, int col) {
  const Orientation *o = viewer->orientation();
  return o->rect(PredefinedRect::LAYER_HEADER).translated(viewer->positionToXY(CellPosition(0, col)));
}

class ColumnSelectionTool final : public XsheetGUI::DragTool {
  int m_firstColumn = -1;
  bool m_enabled    = false;
  std::set<int> m_colSet;

public:
  explicit ColumnSelectionTool(XsheetViewer *viewer) : DragTool(viewer) {}

  using DragTool::onClick;
  using DragTool::onDrag;
  using DragTool::onRelease;

  void onClick(const QMouseEvent *event) override {
    XsheetViewer *viewer        = getViewer();
    TXsheet *xsh                = viewer->getXsheet();
    TColumnSelection *selection = viewer->getColumnSelection();
    const int c                 = viewer->xyToPosition(event->pos()).layer();
    m_firstColumn               = c;
    const bool wasSelected      = selection->isColumnSelected(c);
    if (event->modifiers() & Qt::ControlModifier) {
      selection->selectColumn(c, !wasSelected);
      m_enabled = true;
      if (wasSelected && xsh->isFolderColumn(c)) {
        std::set<int> contents{c};
        addFolderItemIndices(contents, xsh);
        for (int index : contents) selection->selectColumn(index, false);
      }
      m_colSet = selection->getIndices();
    } else if (event->modifiers() & Qt::ShiftModifier) {
      if (wasSelected) return;
      fillColumnGap(selection, c, xsh->getColumnCount());
    } else {
      m_enabled = true;
      selection->selectNone();
      selection->selectColumn(c, true);
    }
    std::set<int> indices = selection->getIndices();
    addFolderItemIndices(indices, xsh);
    for (int index : indices)
      if (!selection->isColumnSelected(index)) selection->selectColumn(index, true);
    selection->makeCurrent();
    viewer->update();
  }

  void onDrag(const CellPosition &pos) override {
    if (!m_enabled) return;
    XsheetViewer *viewer = getViewer();
    const int col        = pos.layer();
    if (col < lowestSelectableHeaderColumn()) return;
    if (!viewer->orientation()->isVerticalTimeline() &&
        col >= viewer->getXsheet()->getColumnCount())
      return;
    std::set<int> indices = m_colSet;
    for (int i = std::min(col, m_firstColumn); i <= std::max(col, m_firstColumn); ++i)
      indices.insert(i);
    selectColumnsExactly(viewer->getColumnSelection(), indices);
    viewer->update();
    refreshCellsArea();
  }

  void onRelease(const CellPosition &) override {
    m_colSet.clear();
    app()->getCurrentSelection()->notifySelectionChanged();
  }
};

class ColumnMoveUndo final : public TUndo {
  std::set<int> m_oldIndices, m_newIndices;
  std::vector<QStack<int>> m_oldFolders, m_newFolders;

  void moved(const std::set<int> &indices) const {
    if (TSelection *selection = TSelection::getCurrent()) selection->selectNone();
    syncColumnFans(currentXsheet(), indices);
    notifyXsheet();
  }

public:
  ColumnMoveUndo(const std::set<int> &oldIndices, const std::vector<QStack<int>> &oldFolders,
                 const std::set<int> &newIndices, const std::vector<QStack<int>> &newFolders)
      : m_oldIndices(oldIndices)
      , m_newIndices(newIndices)
      , m_oldFolders(oldFolders)
      , m_newFolders(newFolders) {}

  void redo() const override {
    moveColumns(m_oldIndices, m_newIndices, m_newFolders);
    moved(m_newIndices);
  }
  void undo() const override {
    moveColumns(m_newIndices, m_oldIndices, m_oldFolders);
    moved(m_oldIndices);
  }
  int getSize() const override {
    return int(sizeof(*this) + 2 * m_oldIndices.size() * (2 * sizeof(int) + sizeof(QStack<int>)));
  }
  QString getHistoryString() override {
    return QCoreApplication::translate("ColumnMoveUndo", "Move Columns");
  }
  int getHistoryType() override { return HistoryType::Xsheet; }
};

class ColumnMoveDragTool final : public XsheetGUI::DragTool {
  QPoint m_firstPos, m_curPos;
  int m_firstCol             = -1;
  int m_targetCol            = -1;
  bool m_dropOnColumnFolder  = false;
  bool m_folderChanged       = false;
  bool m_dragged             = false;
  bool m_modifierPressed     = false;
  QStack<int> m_addToFolder;
  // The timeline makes the whole gesture one undo step; a press that
  // selected nothing opened no block, so its release must close none.
  bool m_undoBlockOpened = false;

  bool isTimeline() const { return !getViewer()->orientation()->isVerticalTimeline(); }

  // Towards higher column indices, in pixels.
  int layerDistance() const {
    return isTimeline() ? m_firstPos.y() - m_curPos.y() : m_curPos.x() - m_firstPos.x();
  }

  QRect headerRect(int col) const {
    QRect rect = columnHeaderRect(getViewer(), col);
    if (isTimeline()) rect.adjust(0, 0, getViewer()->getTimelineBodyOffset(), 0);
    return rect;
  }

public:
  explicit ColumnMoveDragTool(XsheetViewer *viewer) : DragTool(viewer) {}
  ~ColumnMoveDragTool() override {
    if (m_undoBlockOpened) TUndoManager::manager()->endBlock();
  }

  using DragTool::onClick;
  using DragTool::onDrag;
  using DragTool::onRelease;

  void onClick(const QMouseEvent *event) override {
    XsheetViewer *viewer        = getViewer();
    TXsheet *xsh                = viewer->getXsheet();
    TColumnSelection *selection = viewer->getColumnSelection();
    m_targetCol = m_firstCol = -1;
    m_dropOnColumnFolder = m_folderChanged = m_dragged = false;
    m_modifierPressed = event->modifiers() != Qt::NoModifier;
    m_addToFolder.clear();
    m_firstPos  = event->pos();
    m_curPos    = m_firstPos;
    const int c = viewer->xyToPosition(m_firstPos).layer();

    if (!selection->isColumnSelected(c)) {
      if (event->modifiers() & Qt::ControlModifier)
        selection->selectColumn(c, true);
      else if (event->modifiers() & Qt::ShiftModifier)
        fillColumnGap(selection, c, xsh->getColumnCount());
      else {
        selection->selectNone();
        selection->selectColumn(c, true);
      }
      selection->makeCurrent();
    }
    std::set<int> indices = selection->getIndices();
    indices.erase(-1);
    if (indices.empty()) return;
    m_firstCol = *indices.begin();
    addFolderItemIndices(indices, xsh);
    selectColumnsExactly(selection, indices);
    viewer->update();
    if (isTimeline() && !m_undoBlockOpened) {
      TUndoManager::manager()->beginBlock();
      m_undoBlockOpened = true;
    }
  }

  void onDrag(const QMouseEvent *event) override {
    XsheetViewer *viewer        = getViewer();
    TXsheet *xsh                = viewer->getXsheet();
    TColumnSelection *selection = viewer->getColumnSelection();
    m_targetCol                 = -1;
    m_curPos                    = event->pos();
    m_dropOnColumnFolder = m_folderChanged = false;
    m_addToFolder.clear();
    refreshColumnsArea();
    const int c = viewer->xyToPosition(m_curPos).layer();
    const int f = viewer->xyToPosition(m_firstPos).layer();
    if (c < 0 || selection->isEmpty() || selection->isColumnSelected(c)) return;
    if (isTimeline() && !xsh->getColumn(c)) return;

    const int d = layerDistance();
    if (d >= -4 && d <= 4) return;
    m_dragged = true;

    const QRect header = headerRect(c);
    TXshColumn *column = xsh->getColumn(c);
    if (TXshFolderColumn *folder = column ? column->getFolderColumn() : nullptr) {
      const int endInset = folder->isExpanded() ? 5 : 0;
      const QRect inner  = isTimeline() ? header.adjusted(0, 5, 0, -endInset)
                                        : header.adjusted(5, 0, -endInset, 0);
      if (inner.contains(m_curPos)) {
        m_dropOnColumnFolder = true;
        m_addToFolder        = column->getFolderIdStack();
        m_addToFolder.push(folder->getFolderColumnFolderId());
        m_folderChanged = true;
        m_targetCol     = c;
        return;
      }
    }

    const bool inFarHalf = isTimeline() ? m_curPos.y() < header.center().y()
                                        : m_curPos.x() > header.center().x();
    const bool forward = d > 0;
    int target;
    if (!forward)
      target = (c != f && inFarHalf) ? c + 1 : c;
    else if (inFarHalf)
      target = c;
    else if (c == f)
      target = f;
    else {
      if (c == 0) return;
      target = c - 1;
    }

    const bool landsBeforeC = forward ? target != c : target == c;
    if (column && column->isInFolder() && !column->getFolderColumn() && landsBeforeC) {
      TXshColumn *before = xsh->getColumn(c - 1);
      if (before && before->getFolderId(-1) != column->getFolderId(-1)) {
        m_addToFolder   = column->getFolderIdStack();
        m_folderChanged = true;
      }
    }
    if (m_addToFolder.isEmpty()) {
      if (TXshColumn *preceding = xsh->getColumn(forward ? target : target - 1)) {
        m_addToFolder   = preceding->getFolderIdStack();
        m_folderChanged = true;
      }
    }
    m_targetCol = target;
  }

  void onRelease(const CellPosition &pos) override {
    XsheetViewer *viewer        = getViewer();
    TXsheet *xsh                = viewer->getXsheet();
    TColumnSelection *selection = viewer->getColumnSelection();
    std::set<int> indices       = selection->getIndices();
    indices.erase(-1);
    const int n = int(indices.size());

    int offset    = 0;
    bool moveThem = n > 0 && (m_targetCol >= 0 ? true : m_folderChanged);
    if (moveThem && m_targetCol >= 0) {
      offset = m_targetCol - m_firstCol;
      if (offset > 0) offset -= n - 1;
      if (offset == 0 && !m_folderChanged) moveThem = false;
    }
    if (moveThem) {
      int newCol = m_firstCol + offset;
      if (!m_addToFolder.isEmpty() && offset != 0 && xsh->isFolderColumn(m_targetCol) &&
          xsh->getColumn(m_targetCol)->getFolderColumn()->getFolderColumnFolderId() ==
              m_addToFolder.top()) {
        xsh->openCloseFolder(m_targetCol, true);
        if (offset > 0) --newCol;
      }
      std::set<int> newIndices;
      for (int i = 0; i < n; ++i) newIndices.insert(newCol + i);

      std::vector<QStack<int>> oldFolders, newFolders;
      QStack<int> stack = m_addToFolder;
      int tracked       = -1;
      for (auto it = indices.rbegin(); it != indices.rend(); ++it) {
        TXshColumn *column = xsh->getColumn(*it);
        oldFolders.push_back(column ? column->getFolderIdStack() : QStack<int>());
        if (tracked >= 0 && !(column && column->isContainedInFolder(tracked))) {
          if (!stack.isEmpty()) stack.pop();
          tracked = stack.isEmpty() ? -1 : stack.top();
        }
        newFolders.push_back(stack);
        if (TXshFolderColumn *folder = column ? column->getFolderColumn() : nullptr) {
          tracked = folder->getFolderColumnFolderId();
          stack.push(tracked);
        }
      }
      std::reverse(oldFolders.begin(), oldFolders.end());
      std::reverse(newFolders.begin(), newFolders.end());

      moveColumns(indices, newIndices, newFolders);
      selectColumnsExactly(selection, newIndices);
      syncColumnFans(xsh, newIndices);
      TUndoManager::manager()->add(new ColumnMoveUndo(indices, oldFolders, newIndices, newFolders));
      setSceneDirty();
      notifyXsheet();
    }

    if (m_undoBlockOpened) {
      TUndoManager::manager()->endBlock();
      m_undoBlockOpened = false;
    }

    if (!Preferences::instance()->getBoolValue(showDragBars) && !m_dragged &&
        !m_modifierPressed && selection->getIndices().size() > 1) {
      selection->selectNone();
      selection->selectColumn(pos.layer(), true);
      selection->makeCurrent();
    }
    viewer->update();
  }

  void drawColumnsArea(QPainter &p) override {
    XsheetViewer *viewer = getViewer();
    TXsheet *xsh         = viewer->getXsheet();
    if (m_targetCol < 0 || viewer->getColumnSelection()->isEmpty()) return;
    const int d = layerDistance();
    if (std::abs(d) <= 4) return;
    if (isTimeline() && !xsh->getColumn(m_targetCol)) return;

    const Orientation *o = viewer->orientation();
    QRect rect           = columnHeaderRect(viewer, m_targetCol);
    const TXshColumn *underCursor = xsh->getColumn(viewer->xyToPosition(m_curPos).layer());
    const int depth               = underCursor ? underCursor->folderDepth() : 0;
    const QRect indicator         = o->rect(PredefinedRect::FOLDER_INDICATOR_AREA);
    if (isTimeline()) {
      rect.adjust(o->rect(PredefinedRect::BUTTONS_AREA).width() + depth * indicator.width(), 0,
                  viewer->getTimelineBodyOffset(), 0);
    } else {
      rect.adjust(0, depth * indicator.height(), 0, viewer->getXsheetBodyOffset());
    }

    p.setPen(QColor(190, 220, 255));
    p.setBrush(Qt::NoBrush);
    if (m_dropOnColumnFolder) {
      for (int i = 0; i < 3; ++i) p.drawRect(rect.adjusted(i, i, -i, -i));
      return;
    }
    const bool back = d < 0;
    if (isTimeline()) {
      const int y = back ? rect.bottom() : rect.top();
      for (int i = -1; i <= 1; ++i) p.drawLine(rect.left(), y + i, rect.right(), y + i);
    } else {
      const int x = back ? rect.left() : rect.right();
      for (int i = -1; i <= 1; ++i) p.drawLine(x + i, rect.top(), x + i, rect.bottom());
    }
  }
};

class ChangePegbarParentUndo final : public TUndo {
  TStageObjectId m_oldParentId, m_newParentId, m_child;

public:
  ChangePegbarParentUndo(const TStageObjectId &oldParent, const TStageObjectId &newParent,
                         const TStageObjectId &child)
      : m_oldParentId(oldParent), m_newParentId(newParent), m_child(child) {}

  void redo() const override {
    currentXsheet()->setStageObjectParent(m_child, m_newParentId);
    notifyXsheet();
  }
  void undo() const override {
    currentXsheet()->setStageObjectParent(m_child, m_oldParentId);
    notifyXsheet();
  }
  int getSize() const override { return sizeof(*this); }
  QString getHistoryString() override {
    return QCoreApplication::translate("ChangePegbarParentUndo", "Change Pegbar");
  }
  int getHistoryType() override { return HistoryType::Xsheet; }
};

class ChangePegbarParentDragTool final : public XsheetGUI::DragTool {
  int m_firstCol = -1, m_lastCol = -1;

public:
  explicit ChangePegbarParentDragTool(XsheetViewer *viewer) : DragTool(viewer) {}

  using DragTool::onClick;
  using DragTool::onDrag;
  using DragTool::onRelease;

  void onClick(const CellPosition &pos) override { m_firstCol = m_lastCol = pos.layer(); }
  void onDrag(const CellPosition &pos) override { m_lastCol = pos.layer(); }

  void onRelease(const CellPosition &) override {
    XsheetViewer *viewer = getViewer();
    TXsheet *xsh         = viewer->getXsheet();
    if (TXshColumn *column = xsh->getColumn(m_lastCol)) {
      const int type = column->getColumnType();
      if (type == TXshColumn::eSoundType || type == TXshColumn::eFolderType) return;
    }
    const TStageObjectId child = viewer->getObjectId(m_firstCol);
    TStageObjectId parent      = viewer->getObjectId(m_lastCol);
    if (m_firstCol == m_lastCol && m_firstCol != -1)
      parent = TStageObjectId::TableId;
    else if (m_lastCol < 0 && m_firstCol == -1)
      parent = TStageObjectId::NoneId;
    const TStageObjectId current = xsh->getStageObjectParent(child);
    if (current == parent) return;
    TUndoManager::manager()->add(new ChangePegbarParentUndo(current, parent, child));
    setSceneDirty();
    xsh->setStageObjectParent(child, parent);
    viewer->update();
    notifyXsheet();
  }
};

}  // namespace

void moveColumns(const std::set<int> &oldIndices, const std::set<int> &newIndices,
                 const std::vector<QStack<int>> &newFolders) {
  if (oldIndices.empty() || newIndices.size() != oldIndices.size()) return;
  TXsheet *xsh = currentXsheet();
  if (!xsh) return;
  const std::vector<int> from(oldIndices.begin(), oldIndices.end());
  const std::vector<int> to(newIndices.begin(), newIndices.end());
  TColumnHandle *columnHandle = app()->getCurrentColumn();
  const int current           = columnHandle->getColumnIndex();
  int followed                = current;
  // Towards higher indices from the block's far end, so it keeps its order.
  const bool forward = from.front() < to.front();
  for (size_t i = 0; i < from.size(); ++i) {
    const size_t k = forward ? from.size() - 1 - i : i;
    xsh->moveColumn(from[k], to[k]);
    if (TXshColumn *column = xsh->getColumn(to[k]))
      column->setFolderIdStack(k < newFolders.size() ? newFolders[k] : QStack<int>());
    if (from[k] == current) followed = to[k];
  }
  columnHandle->setColumnIndex(followed);
}

namespace XsheetGUI {

DragTool *DragTool::makeColumnSelectionTool(XsheetViewer *viewer) {
  return new ColumnSelectionTool(viewer);
}
DragTool *DragTool::makeColumnLinkTool(XsheetViewer *viewer) {
  return new ChangePegbarParentDragTool(viewer);
}
DragTool *DragTool::makeColumnMoveTool(XsheetViewer *viewer) {
  return new ColumnMoveDragTool(viewer);
}

}  // namespace XsheetGUI
