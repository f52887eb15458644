#pragma once

// A column folder: it groups the columns just before it that carry its id in
// their folder-id stacks. It has no cells of its own.

#include "txshcolumn.h"

class TXshFolderColumn final : public TXshColumn {
  int m_folderId    = 0;
  bool m_isExpanded = true;

public:
  TXshFolderColumn();
  ~TXshFolderColumn() override;

  TXshFolderColumn *getFolderColumn() override { return this; }
  ColumnType getColumnType() const override { return eFolderType; }
  TXshColumn *clone() const override;
  bool canBeParent() const override { return false; }

  // The last row of its member columns; -1 without members.
  int getMaxFrame(bool ignoreLastStop = false) const override;
  // Empty while no column of its xsheet is filed in it.
  bool isEmpty() const override;

  int getFolderColumnFolderId() const { return m_folderId; }
  void setFolderColumnFolderId(int id) { m_folderId = id; }
  bool isExpanded() const { return m_isExpanded; }
  void setExpanded(bool on) { m_isExpanded = on; }
};

typedef TSmartPointerT<TXshFolderColumn> TXshFolderColumnP;
