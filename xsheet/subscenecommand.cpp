#include "subscenecommand.h"
#include "subscenecommand_p.h"
#include "xsheetcommands.h"

#include "cellcommandcontext.h"
#include "cellselection.h"
#include "columnselection.h"

#include "childstack.h"
#include "commandmanager.h"
#include "dialogs.h"
#include "icongenerator.h"
#include "kravoscene.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "txsheet.h"

#include <utility>
#include <vector>

namespace {

ChildStack *openCloseChildStack() {
  KravoScene *scene = currentScene();
  return scene ? scene->getChildStack() : nullptr;
}

// The current xsheet handle follows the top of the open stack.
void openCloseShowSceneXsheet() {
  app()->getCurrentXsheet()->setXsheet(currentScene()->getXsheet());
  SubsceneCmd::changeSaveSubXsheetAsCommand();
}

void openCloseSelectNone() {
  if (TSelection *selection = app()->getCurrentSelection()->getSelection())
    selection->selectNone();
}

// The sub-xsheet of cell (m_row, m_col) was opened. The records move only the
// open stack: the current frame, column and selection stay as they are.
class OpenChildUndo final : public TUndo {
  int m_row, m_col;

public:
  OpenChildUndo(int row, int col) : m_row(row), m_col(col) {}

  int getSize() const override { return sizeof(*this); }
  void undo() const override {
    ChildStack *stack = openCloseChildStack();
    if (!stack) return;
    int row = 0, col = 0;
    stack->closeChild(row, col);
    openCloseShowSceneXsheet();
  }
  void redo() const override {
    ChildStack *stack = openCloseChildStack();
    if (!stack) return;
    stack->openChild(m_row, m_col);
    openCloseShowSceneXsheet();
  }
};

// The sub-xsheets opened from these cells were closed, in this order.
class CloseChildUndo final : public TUndo {
  std::vector<std::pair<int, int>> m_cells;

public:
  explicit CloseChildUndo(const std::vector<std::pair<int, int>> &cells) : m_cells(cells) {}

  int getSize() const override {
    return int(sizeof(*this) + m_cells.size() * sizeof(std::pair<int, int>));
  }
  void undo() const override {
    ChildStack *stack = openCloseChildStack();
    if (!stack) return;
    for (auto it = m_cells.rbegin(); it != m_cells.rend(); ++it)
      stack->openChild(it->first, it->second);
    openCloseShowSceneXsheet();
  }
  void redo() const override {
    ChildStack *stack = openCloseChildStack();
    if (!stack) return;
    for (size_t i = 0; i < m_cells.size(); ++i) {
      int row = 0, col = 0;
      stack->closeChild(row, col);
    }
    openCloseShowSceneXsheet();
  }
  QString getHistoryString() override { return QObject::tr("Close Sub-Scene"); }
  int getHistoryType() override { return HistoryType::Xsheet; }
};

// Tries the cells of the rectangle column by column, each from its first row;
// the first one that opens gives its place.
bool openCloseTryRect(ChildStack *stack, int r0, int c0, int r1, int c1, int &row, int &col) {
  for (int c = c0; c <= c1; ++c)
    for (int r = r0; r <= r1; ++r)
      if (r >= 0 && c >= 0 && stack->openChild(r, c)) {
        row = r;
        col = c;
        return true;
      }
  return false;
}

// For each selected column: the current row when it holds a cell, else every
// row of the sheet.
bool openCloseTryColumns(ChildStack *stack, const std::set<int> &columns, TXsheet *xsh,
                         int currentRow, int &row, int &col) {
  for (int c : columns) {
    if (c < 0) continue;
    if (currentRow >= 0 && !xsh->getCell(currentRow, c).isEmpty() &&
        stack->openChild(currentRow, c)) {
      row = currentRow;
      col = c;
      return true;
    }
    const int frameCount = xsh->getFrameCount();
    for (int r = 0; r < frameCount; ++r)
      if (stack->openChild(r, c)) {
        row = r;
        col = c;
        return true;
      }
  }
  return false;
}

class OpenChildCommand final : public MenuItemHandler {
public:
  OpenChildCommand() : MenuItemHandler("MI_OpenChild") {}
  void execute() override { SubsceneCmd::openChild(); }
};

class CloseChildCommand final : public MenuItemHandler {
public:
  CloseChildCommand() : MenuItemHandler("MI_CloseChild") {}
  void execute() override { SubsceneCmd::closeChild(); }
};

}  // namespace

namespace SubsceneCmd {

bool openChild() {
  ChildStack *stack = openCloseChildStack();
  TXsheet *xsh      = currentXsheet();
  if (!stack || !xsh) return false;
  TSelection *selection = app()->getCurrentSelection()->getSelection();
  TCellSelection *cells = dynamic_cast<TCellSelection *>(selection);
  TColumnSelection *columns = dynamic_cast<TColumnSelection *>(selection);
  const int currentRow = app()->getCurrentFrame()->getFrame();
  const int currentCol = app()->getCurrentColumn()->getColumnIndex();

  bool opened = false;
  int row = -1, col = -1;
  if (!columns || columns->isEmpty()) {
    int r0 = currentRow, c0 = currentCol, r1 = currentRow, c1 = currentCol;
    if (cells && !cells->isEmpty()) cells->getSelectedCells(r0, c0, r1, c1);
    opened = openCloseTryRect(stack, r0, c0, r1, c1, row, col);
  } else
    opened = openCloseTryColumns(stack, columns->getIndices(), xsh, currentRow, row, col);

  if (!opened) {
    RkGui::error(QObject::tr("Select a sub-scene cell."));
    return false;
  }

  const ChildStack::AncestorInfo parent = stack->getAncestorInfo(stack->getAncestorCount() - 1);
  const int subXsheetFrame =
      parent.m_xsheet ? parent.m_xsheet->getCell(row, col).m_frameId.getNumber() - 1 : 0;
  openCloseSelectNone();
  TUndoManager::manager()->add(new OpenChildUndo(row, col));
  app()->getCurrentXsheet()->setXsheet(currentScene()->getXsheet());
  notifyXsheet();
  app()->getCurrentColumn()->setColumnIndex(0);
  app()->getCurrentFrame()->setFrame(subXsheetFrame);
  changeSaveSubXsheetAsCommand();
  return true;
}

bool closeChild() {
  openCloseSelectNone();
  ChildStack *stack = openCloseChildStack();
  if (!stack || stack->getAncestorCount() == 0) return false;
  int row = 0, col = 0;
  stack->closeChild(row, col);
  // The parent's thumbnail of the sub-xsheet shows the edits made inside.
  TXshCell cell = currentScene()->getXsheet()->getCell(row, col);
  if (cell.m_level) IconGenerator::instance()->invalidate(cell.m_level.getPointer(), TFrameId(1));
  TUndoManager::manager()->add(new CloseChildUndo({std::make_pair(row, col)}));
  app()->getCurrentXsheet()->setXsheet(currentScene()->getXsheet());
  notifyXsheet();
  app()->getCurrentColumn()->setColumnIndex(col);
  app()->getCurrentFrame()->setFrame(row);
  changeSaveSubXsheetAsCommand();
  return true;
}

}  // namespace SubsceneCmd

void XsheetGUI::installSubsceneCommands() {
  // Made once: later calls find them registered.
  static OpenChildCommand openChild;
  static CloseChildCommand closeChild;
}
