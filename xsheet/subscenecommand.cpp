#include "subscenecommand.h"
#include "xsheetcommands.h"

#include "cellcommandcontext.h"

#include "childstack.h"
#include "commandmanager.h"
#include "kravoscene.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"

#include <algorithm>

namespace {

ChildStack *subsceneChildStack() {
  KravoScene *scene = currentScene();
  return scene ? scene->getChildStack() : nullptr;
}

// Shows the scene's current xsheet at the cell.
void subsceneShowXsheet(int row, int col) {
  app()->getCurrentXsheet()->setXsheet(currentScene()->getXsheet());
  app()->getCurrentColumn()->setColumnIndex(col);
  app()->getCurrentFrame()->setFrame(row);
  notifyXsheet();
}

// The enclosing xsheet's cell (m_row, m_col) was opened, showing the child at
// (m_childRow, m_childCol).
class SubsceneOpenCloseUndo final : public TUndo {
  bool m_opens;
  int m_row, m_col;
  int m_childRow, m_childCol;

public:
  SubsceneOpenCloseUndo(bool opens, int row, int col, int childRow, int childCol)
      : m_opens(opens), m_row(row), m_col(col), m_childRow(childRow), m_childCol(childCol) {}

  void open() const {
    ChildStack *stack = subsceneChildStack();
    if (stack && stack->openChild(m_row, m_col)) subsceneShowXsheet(m_childRow, m_childCol);
  }
  void close() const {
    ChildStack *stack = subsceneChildStack();
    int row = 0, col = 0;
    if (stack && stack->closeChild(row, col)) subsceneShowXsheet(row, col);
  }

  void undo() const override { m_opens ? close() : open(); }
  void redo() const override { m_opens ? open() : close(); }
  int getSize() const override { return sizeof(*this); }
  QString getHistoryString() override {
    return m_opens ? QObject::tr("Open Sub-Scene") : QObject::tr("Close Sub-Scene");
  }
  int getHistoryType() override { return HistoryType::Xsheet; }
};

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
  ChildStack *stack = subsceneChildStack();
  if (!stack) return false;
  const int row = app()->getCurrentFrame()->getFrame();
  const int col = app()->getCurrentColumn()->getColumnIndex();
  if (row < 0 || col < 0) return false;
  const TXshCell cell = stack->getXsheet()->getCell(row, col);
  if (!cell.getChildLevel()) return false;
  const int childRow = std::max(0, cell.m_frameId.getNumber() - 1);
  doAndAdd(new SubsceneOpenCloseUndo(true, row, col, childRow, 0));
  return true;
}

bool closeChild() {
  ChildStack *stack = subsceneChildStack();
  if (!stack || stack->getAncestorCount() == 0) return false;
  const ChildStack::AncestorInfo info = stack->getAncestorInfo(stack->getAncestorCount() - 1);
  doAndAdd(new SubsceneOpenCloseUndo(false, info.m_row, info.m_col,
                                     app()->getCurrentFrame()->getFrame(),
                                     app()->getCurrentColumn()->getColumnIndex()));
  return true;
}

}  // namespace SubsceneCmd

void XsheetGUI::installSubsceneCommands() {
  // Made once: later calls find them registered.
  static OpenChildCommand openChild;
  static CloseChildCommand closeChild;
}
