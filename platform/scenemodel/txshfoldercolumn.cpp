#include "txshfoldercolumn.h"

#include "txsheet.h"

#include <algorithm>

TXshFolderColumn::TXshFolderColumn() = default;

TXshFolderColumn::~TXshFolderColumn() = default;

TXshColumn *TXshFolderColumn::clone() const {
  TXshFolderColumn *column = new TXshFolderColumn;
  copyBaseTo(column);
  column->m_folderId   = m_folderId;
  column->m_isExpanded = m_isExpanded;
  return column;
}

int TXshFolderColumn::getMaxFrame(bool ignoreLastStop) const {
  TXsheet *xsh = getXsheet();
  if (!xsh) return -1;
  int maxFrame = -1;
  for (int i = 0; i < xsh->getColumnCount(); ++i) {
    TXshColumn *column = xsh->getColumn(i);
    if (column && column != this && !column->getFolderColumn() &&
        column->isContainedInFolder(m_folderId))
      maxFrame = std::max(maxFrame, column->getMaxFrame(ignoreLastStop));
  }
  return maxFrame;
}

bool TXshFolderColumn::isEmpty() const {
  TXsheet *xsh = getXsheet();
  if (!xsh) return true;
  for (int i = 0; i < xsh->getColumnCount(); ++i) {
    TXshColumn *column = xsh->getColumn(i);
    if (column && column != this && column->isContainedInFolder(m_folderId)) return false;
  }
  return true;
}
