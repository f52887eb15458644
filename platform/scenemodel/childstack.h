#pragma once

// The sub-xsheets opened for editing, one inside the other, over the scene's
// top xsheet. The current xsheet is the innermost one opened.

#include "txsheet.h"
#include "txshchildlevel.h"

#include <utility>
#include <vector>

class KravoScene;

class ChildStack {
public:
  // An xsheet enclosing the current one: its child level at (m_row, m_col)
  // holds the next xsheet down.
  struct AncestorInfo {
    TXsheet *m_xsheet    = nullptr;
    TXshChildLevel *m_cl = nullptr;
    int m_row            = -1;
    int m_col            = -1;
  };

private:
  struct Node {
    TXsheetP m_xsheet;  // the enclosing xsheet
    TXshChildLevelP m_cl;
    int m_row, m_col;
    int m_frame;  // the row of the opened xsheet that the cell showed
  };
  std::vector<Node> m_stack;  // outermost first
  TXsheetP m_xsheet;          // the current one
  KravoScene *m_scene;

public:
  explicit ChildStack(KravoScene *scene);
  ~ChildStack();

  ChildStack(const ChildStack &)            = delete;
  ChildStack &operator=(const ChildStack &) = delete;

  // Back to a single new empty top xsheet.
  void clear();
  // Makes the xsheet the top one and closes every opened sub-xsheet.
  void setTopXsheet(TXsheet *xsheet);

  // Opens the sub-xsheet shown by the cell (row, col) of the current xsheet;
  // false when the cell holds no sub-xsheet.
  bool openChild(int row, int col);
  // Closes the current sub-xsheet and gives the cell it was opened from;
  // false at the top.
  bool closeChild(int &row, int &col);
  // A new sub-xsheet level (in the cast when there is a scene) written at
  // (row, col) of the current xsheet.
  TXshChildLevel *createChild(int row, int col);

  // How many sub-xsheets are open.
  int getAncestorCount() const { return int(m_stack.size()); }
  // Index 0 is the outermost; an empty record out of range.
  AncestorInfo getAncestorInfo(int index) const;
  // The top xsheet and its row that shows the current xsheet's row.
  std::pair<TXsheet *, int> getAncestor(int row) const;

  TXsheet *getTopXsheet() const;
  TXsheet *getXsheet() const { return m_xsheet.getPointer(); }
};
