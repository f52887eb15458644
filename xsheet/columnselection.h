#pragma once

#include "tselection.h"

#include <set>

// The selection of whole xsheet columns; -1 is the camera column. The viewer
// keeps one for its lifetime; the column header adds and removes columns.
class TColumnSelection final : public TSelection {
public:
  TColumnSelection();
  ~TColumnSelection() override;

  void enableCommands() override;
  bool isEmpty() const override { return m_indices.empty(); }
  void selectNone() override { m_indices.clear(); }

  void selectColumn(int col, bool on = true);
  bool isColumnSelected(int col) const { return m_indices.count(col) > 0; }
  const std::set<int> &getIndices() const { return m_indices; }

  void setAlternativeCommandNames();

private:
  std::set<int> m_indices;
};
