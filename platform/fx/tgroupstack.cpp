#include "tgroupstack.h"

#include <algorithm>

std::wstring TGroupStack::getGroupName(bool fromEditor) const {
  if (m_groupNames.isEmpty()) return std::wstring();
  int index = m_groupNames.size() - 1;
  // Inside an edited group the names shown are those of the groups within.
  if (fromEditor && m_editingGroup >= 0) index = std::max(0, m_editingGroup - 1);
  return m_groupNames[index];
}

void TGroupStack::setGroupId(int groupId) {
  m_groupIds.push(groupId);
  m_groupNames.push(std::wstring());
}

void TGroupStack::setGroupName(const std::wstring &name) {
  if (!m_groupNames.isEmpty()) m_groupNames.top() = name;
}

int TGroupStack::getEditingGroupId() const {
  return m_editingGroup >= 0 && m_editingGroup < m_groupIds.size() ? m_groupIds[m_editingGroup]
                                                                   : -1;
}

void TGroupStack::editGroup() {
  if (m_groupIds.isEmpty()) return;
  if (m_editingGroup < 0)
    m_editingGroup = m_groupIds.size() - 1;
  else if (m_editingGroup > 0)
    --m_editingGroup;
}

void TGroupStack::closeEditingGroup(int groupId) {
  int index = m_groupIds.indexOf(groupId);
  if (index < 0 || m_editingGroup < 0 || index < m_editingGroup) return;
  m_editingGroup = index + 1 < m_groupIds.size() ? index + 1 : -1;
}

void TGroupStack::removeFromAllGroup() {
  m_groupIds.clear();
  m_groupNames.clear();
  m_editingGroup = -1;
}
