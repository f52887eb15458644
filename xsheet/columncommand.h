#pragma once

// The column commands the cell commands need.

#include <set>

class TFx;

namespace ColumnCmd {
// Deletes the column at the index, with its own undo record; with
// onlyColumns its stage object and effects stay.
void deleteColumn(int index, bool onlyColumns);
// An empty column at the index, the later ones moving right, with undo.
void insertEmptyColumn(int index);
// Whether deleting the columns and effects may go on although expressions
// refer to them.
bool checkExpressionReferences(const std::set<int> &indices, const std::set<TFx *> &fxs,
                               bool onlyColumns, bool checkInvert);
}  // namespace ColumnCmd
