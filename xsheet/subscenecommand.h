#pragma once

// Sub-xsheets: collapsing columns (or a schematic selection) into a new
// sub-xsheet column, exploding a sub-xsheet column back into its columns,
// and opening and closing the sub-xsheet of a cell. Each is one undo step.

#include "tfx.h"
#include "tstageobjectid.h"

#include <QList>

#include <set>

namespace SubsceneCmd {

// Collapses the columns of the current xsheet; when it took place the set
// holds only the new sub-xsheet column.
void collapse(std::set<int> &indices);
// Collapses the columns of a stage schematic selection, the selected
// pegbars and cameras copied along.
void collapse(const QList<TStageObjectId> &objects);
// Collapses the columns and internal fxs of an fx schematic selection.
void collapse(const QList<TFxP> &fxs);

// Explodes the sub-xsheet shown by the column at the current row.
void explode(int index);

// Opens the first sub-xsheet cell among the current cell, the selected cells
// or the selected columns; false (after saying so) when there is none.
bool openChild();
// One level up; false at the top.
bool closeChild();

}  // namespace SubsceneCmd
