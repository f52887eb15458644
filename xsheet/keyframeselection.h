#pragma once

#include "tselection.h"

#include <set>
#include <utility>

// Keyframes shown in the xsheet's cells, as (row, column) positions; column
// -1 stands for the current camera. Selecting a position does not check that
// a keyframe is there.
class TKeyframeSelection final : public TSelection {
public:
  typedef std::pair<int, int> Position;  // row, column

  TKeyframeSelection() {}
  explicit TKeyframeSelection(const std::set<Position> &positions) : m_positions(positions) {}
  ~TKeyframeSelection() override;

  void enableCommands() override;
  bool isEmpty() const override { return m_positions.empty(); }
  void selectNone() override { m_positions.clear(); }

  const std::set<Position> &getSelection() const { return m_positions; }
  void select(const std::set<Position> &positions) { m_positions = positions; }
  void select(int row, int col) { m_positions.insert(Position(row, col)); }
  void unselect(int row, int col) { m_positions.erase(Position(row, col)); }
  bool isSelected(int row, int col) const { return m_positions.count(Position(row, col)) > 0; }
  void clear() { m_positions.clear(); }
  // 0 when empty.
  int getFirstRow() const { return m_positions.empty() ? 0 : m_positions.begin()->first; }
  // Drops the positions of existing locked columns.
  void unselectLockedColumn();
  // Takes the positions of another keyframe selection and becomes current;
  // false for any other kind of selection.
  bool select(const TSelection *selection);

private:
  std::set<Position> m_positions;
};
