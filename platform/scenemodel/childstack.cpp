#include "childstack.h"

#include "kravoscene.h"
#include "txshleveltypes.h"

ChildStack::ChildStack(KravoScene *scene) : m_xsheet(new TXsheet), m_scene(scene) {
  m_xsheet->setScene(scene);
}

ChildStack::~ChildStack() = default;

void ChildStack::clear() { setTopXsheet(new TXsheet); }

void ChildStack::setTopXsheet(TXsheet *xsheet) {
  if (!xsheet) return;
  m_stack.clear();
  m_xsheet = xsheet;
  m_xsheet->setScene(m_scene);
}

bool ChildStack::openChild(int row, int col) {
  TXshCell cell         = m_xsheet->getCell(row, col);
  TXshChildLevel *child = cell.getChildLevel();
  if (!child) return false;
  m_stack.push_back(Node{m_xsheet, TXshChildLevelP(child), row, col,
                         cell.m_frameId.getNumber() - 1});
  m_xsheet = child->getXsheet();
  return true;
}

bool ChildStack::closeChild(int &row, int &col) {
  if (m_stack.empty()) return false;
  Node node = m_stack.back();
  m_stack.pop_back();
  m_xsheet = node.m_xsheet;
  row      = node.m_row;
  col      = node.m_col;
  return true;
}

TXshChildLevel *ChildStack::createChild(int row, int col) {
  TXshLevel *level = m_scene ? m_scene->createNewLevel(CHILD_XSHLEVEL) : nullptr;
  TXshChildLevelP child(level ? level->getChildLevel() : nullptr);
  if (!child) {
    child = new TXshChildLevel;
    child->setScene(m_scene);
  }
  m_xsheet->setCell(row, col, TXshCell(TXshLevelP(child.getPointer()), TFrameId(1)));
  return child.getPointer();
}

ChildStack::AncestorInfo ChildStack::getAncestorInfo(int index) const {
  AncestorInfo info;
  if (index < 0 || index >= int(m_stack.size())) return info;
  const Node &node = m_stack[size_t(index)];
  info.m_xsheet    = node.m_xsheet.getPointer();
  info.m_cl        = node.m_cl.getPointer();
  info.m_row       = node.m_row;
  info.m_col       = node.m_col;
  return info;
}

std::pair<TXsheet *, int> ChildStack::getAncestor(int row) const {
  for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it) row = it->m_row + row - it->m_frame;
  return std::make_pair(getTopXsheet(), row);
}

TXsheet *ChildStack::getTopXsheet() const {
  return m_stack.empty() ? m_xsheet.getPointer() : m_stack.front().m_xsheet.getPointer();
}
