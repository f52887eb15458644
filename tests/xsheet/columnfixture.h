#pragma once

// Sheets with column folders for the column selection and column tool tests.

#include "cellfixture.h"

#include "txshfoldercolumn.h"

// Puts a folder column of that id at the index; its members are the columns
// right before it that carry the id.
inline TXshFolderColumn *insertFolderColumn(TXsheet *xsh, int index, int folderId,
                                            bool expanded = true) {
  TXshFolderColumn *folder = new TXshFolderColumn();
  folder->setFolderColumnFolderId(folderId);
  xsh->insertColumn(index, folder);
  if (!expanded) xsh->openCloseFolder(index, false);
  return folder;
}

inline void putInFolder(TXsheet *xsh, int index, const QList<int> &folderIds) {
  QStack<int> stack;
  for (int id : folderIds) stack.push(id);
  xsh->getColumn(index)->setFolderIdStack(stack);
}
