#pragma once

// The column commands the cell commands and the column selection need.

#include "tstageobjectid.h"
#include "txshcolumn.h"

#include <QList>

#include <memory>
#include <set>
#include <vector>

class StageObjectsData;
class TFx;
class TStageObjectParams;
class TXshLevel;

namespace ColumnCmd {
// A column of the current xsheet with its stage object's state, kept so that
// it can be taken out and put back whole.
class KeptColumn {
public:
  explicit KeptColumn(int index);
  ~KeptColumn();

  int getIndex() const { return m_index; }
  // Takes the column out of the current xsheet; the later ones move left.
  void remove() const;
  // Puts the very column back at its index, its stage object as it was.
  void putBack() const;

private:
  int m_index;
  TXshColumnP m_column;
  std::unique_ptr<TStageObjectParams> m_params;
  std::vector<TStageObjectId> m_children;
  bool m_fxWasTerminal = false;
};

// Deletes the column at the index, with undo; with onlyColumns the effects
// it feeds stay.
void deleteColumn(int index, bool onlyColumns);
// Deletes the columns of the set (the camera column, -1, is dropped from
// it), with their stage objects and, unless onlyColumns, the effects fed by
// them alone; an undo record unless withoutUndo (the caller then records the
// change). Marks the scene dirty. The set is empty on return.
void deleteColumns(std::set<int> &indices, bool onlyColumns, bool withoutUndo);
// Whether the fx is fed only by the leaves (column fxs), directly or through
// effects fed only by them; an fx with no connected input never is.
bool canRemoveFx(const std::set<TFx *> &leaves, TFx *fx);
// Names the column after the level, with undo; nothing for no level.
void renameAfterLevel(int index, const TXshLevel *level);

// --- Expression-reference checks (columncommand_exprcheck.cpp) ---

// Whether deleting the columns (and the effects fed by them alone), or
// carrying them into a sub-xsheet (checkInvert), may go on although
// expressions refer to them; asks the user when references would break.
bool checkExpressionReferences(const std::set<int> &indices, bool onlyColumns, bool checkInvert);
// The same for the columns and exactly the given effects.
bool checkExpressionReferences(const std::set<int> &indices, const std::set<TFx *> &fxs,
                               bool onlyColumns, bool checkInvert);
// The same for a stage schematic selection carried into a sub-xsheet.
bool checkExpressionReferences(const QList<TStageObjectId> &objects);

// --- Inserting empty columns, column folders and loops (columncommand_folders.cpp) ---
}  // namespace ColumnCmd

#include "tundo.h"

// A column edit record that may find, once built, that it has nothing to
// replay; such a record is dropped instead of entering the history.
class ColumnCommandUndo : public TUndo {
public:
  virtual bool isConsistent() const = 0;
};

namespace ColumnCmd {

// One empty column for each index, before it or after it, as one undo step.
// A negative first index (the camera column) does nothing when inserting
// before, and stands for column 0 when inserting after.
void insertEmptyColumns(const std::set<int> &indices, bool insertAfter);
// An empty column at the index, the later ones moving right, with undo.
void insertEmptyColumn(int index);
// The columns (and existing indices only) gathered into a new folder placed
// right of the highest of them; the columns between move to their left.
void groupColumns(const std::set<int> &indices);
// Takes the columns out of their innermost folder, moving them out of its
// run; a folder left empty is deleted in the same undo step.
void ungroupColumns(const std::set<int> &indices);
// Each level column with cells over two rows or more, and no loop yet, loops
// its whole cell range.
void loopColumns(std::set<int> &indices);
void removeColumnLoops(std::set<int> &indices);

// --- Column clipboard and deletion (columncommand.cpp) ---

// Puts the columns, with their stage objects and the effects fed by them
// alone, on the clipboard; nothing for an empty set.
void copyColumns(const std::set<int> &indices);
// Inserts copies of the stored columns (the clipboard's when data is null)
// from the index in the set, with undo; the set then holds the pasted
// indices, none when nothing was pasted. Pasted folders take fresh ids.
void pasteColumns(std::set<int> &indices, const StageObjectsData *data);
// Records columns the vectorizer has already inserted as one undo step.
void addConvertToVectorUndo(std::set<int> &newColumnIndices);

// --- Sub-xsheets (columncommand_subxsheet.cpp) ---

// Whether the column shows one sub-xsheet level (empty rows aside).
bool canResequence(int index);
// The column plays every frame of its sub-xsheet once, with undo.
void resequence(int index);
// A copy of the column's sub-xsheet, shown with the same timing in a new
// column right of it, with undo.
void cloneChild(int index);
}  // namespace ColumnCmd
