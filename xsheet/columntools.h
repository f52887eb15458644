#pragma once

// Moving whole columns, as the column move tool and its undo do it.

#include <QStack>

#include <set>
#include <vector>

// Moves the k-th smallest of oldIndices to the k-th smallest of newIndices
// and gives it the k-th folder-id stack; the current column follows the
// column it was on. Nothing when the two sets differ in size.
void moveColumns(const std::set<int> &oldIndices, const std::set<int> &newIndices,
                 const std::vector<QStack<int>> &newFolders);
