#pragma once

// The nested groups a schematic node belongs to: group ids with their names,
// the outermost group on top, and which of them is open for editing.

#include <QStack>

#include <string>

class TGroupStack {
  QStack<int> m_groupIds;  // the latest (outermost) group on top
  QStack<std::wstring> m_groupNames;
  int m_editingGroup = -1;  // index in m_groupIds of the group being edited

public:
  bool isGrouped() const { return !m_groupIds.isEmpty(); }
  QStack<int> getGroupIdStack() const { return m_groupIds; }
  QStack<std::wstring> getGroupNameStack() const { return m_groupNames; }
  int getGroupId() const { return m_groupIds.isEmpty() ? 0 : m_groupIds.top(); }
  std::wstring getGroupName(bool fromEditor) const;
  // Puts the node in one more group, around those it is in; the new group's
  // name is set apart.
  void setGroupId(int groupId);
  void setGroupName(const std::wstring &name);
  // The id of the group open for editing, -1 when none is.
  int getEditingGroupId() const;
  // Opens the next group inwards; at the innermost group it stays there.
  void editGroup();
  void closeEditingGroup(int groupId);
  void removeFromAllGroup();
};
