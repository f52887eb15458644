#pragma once

#include "selectionpopup.h"
#include "tselection.h"

#include <set>

class TXsheet;
class TXshLevel;

// The selection of whole xsheet columns; -1 is the camera column. The viewer
// keeps one for its lifetime; the column header adds and removes columns.
// While current it binds the column commands to itself.
class TColumnSelection final : public TSelection {
public:
  TColumnSelection();
  ~TColumnSelection() override;

  void enableCommands() override;
  bool isEmpty() const override { return m_indices.empty(); }
  void selectNone() override { m_indices.clear(); }

  // Also decides whether the selected columns may be merged or given match
  // lines, and enables those commands accordingly.
  void selectColumn(int col, bool on = true);
  // The same for several columns, judging once whether they can be merged.
  void selectColumns(const std::set<int> &cols, bool on = true);
  bool isColumnSelected(int col) const { return m_indices.count(col) > 0; }
  const std::set<int> &getIndices() const { return m_indices; }

  void setAlternativeCommandNames();

  void cutColumns();
  void copyColumns();
  void pasteColumns();
  void pasteColumnsBelow();
  void deleteColumns();
  void insertColumnsBelow();
  void insertColumns();
  void collapse();
  void explodeChild();
  void resequence();
  void cloneChild();
  void hideColumns();
  void reframeCells(int count);
  void reframe1Cells() { reframeCells(1); }
  void reframe2Cells() { reframeCells(2); }
  void reframe3Cells() { reframeCells(3); }
  void reframe4Cells() { reframeCells(4); }
  void reframeWithEmptyInbetweens();
  void renumberColumns();
  void groupColumns();
  void ungroupColumns();
  void loopColumns();
  void removeColumnLoops();

  // Whether mColumn can be merged into column (or laid over it as match
  // lines, with forMatchlines), judged on the rows where both have cells.
  static bool canMergeColumns(int column, int mColumn, bool forMatchlines);

private:
  // Drops the camera column and adds the members of selected folders; false
  // when nothing is left to act on.
  bool prepareIndices();
  // Enables the merge commands the selected columns allow.
  void updateMergeCommands();

  std::set<int> m_indices;

  // The reframe dialog, built on first use.
  SelectionPopup m_reframePopup;
};

// Adds to the indices the columns that the selected folder columns hold:
// the run right before each folder column that carries its folder id.
void addFolderItemIndices(std::set<int> &indices, const TXsheet *xsh);

// The levels exposed in the columns, with those used inside sub-xsheets.
void getLevelSetFromColumnIndices(const std::set<int> &indices, std::set<TXshLevel *> &levelSet);
