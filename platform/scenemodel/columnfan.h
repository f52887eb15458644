#pragma once

// How the columns of an xsheet are laid out in one orientation of the
// viewer: a column can be folded by the user (inactive) and hidden while a
// folder that holds it is closed (not visible). Columns are active and
// visible unless told otherwise.

#include <vector>

class ColumnFan {
  struct State {
    bool m_active  = true;
    bool m_visible = true;
  };
  std::vector<State> m_columns;  // only as long as needed

  State get(int col) const;
  State &at(int col);

public:
  bool isActive(int col) const { return get(col).m_active; }
  void activate(int col);
  void deactivate(int col);
  bool isVisible(int col) const { return get(col).m_visible; }
  void show(int col);
  void hide(int col);
  // No column is folded or hidden.
  bool isEmpty() const;

  // Keep the states with their columns when columns are inserted, removed or moved.
  void insertColumn(int col);
  void removeColumn(int col);
  void moveColumn(int from, int to);
  void copyFoldedStateFrom(const ColumnFan &other) { m_columns = other.m_columns; }
};
