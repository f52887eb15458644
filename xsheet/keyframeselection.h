#pragma once

#include "tselection.h"

#include <set>
#include <utility>

// Keyframes shown in the xsheet's cells, as (row, column) positions; column
// -1 stands for the current camera. Selecting a position does not check that
// a keyframe is there.
class TKeyframeData;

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

  // Toggles a keyframe at the first selected position.
  void setKeyframes();

  void copyKeyframes();
  void pasteKeyframes() { pasteKeyframesWithShift(0, 0, 0, -1); }
  void cutKeyframes();
  void deleteKeyframes() { deleteKeyframesWithShift(0, -1, 0, -1); }
  void shiftKeyframesDown() { shiftKeyframes(1); }
  void shiftKeyframesUp() { shiftKeyframes(-1); }
  // Moves each selected keyframe one row down (+1) or up (-1), one record
  // per keyframe in one block; the viewer's keyframe selection follows.
  void shiftKeyframes(int direction);

  // Pastes the clipboard's keyframes at the selection after moving the
  // keyframes from row r0 of columns c0..c1 down by r1 - r0 + 1; the
  // selection then holds the destinations.
  void pasteKeyframesWithShift(int r0, int r1, int c0, int c1);
  // Deletes the selected keyframes, then moves those after row r1 of
  // columns c0..c1 up by r1 - r0 + 1.
  void deleteKeyframesWithShift(int r0, int r1, int c0, int c1);
  // Moves the keyframe at row r0 of columns c0..c1 (and all later ones with
  // shiftFollowing) so that it starts at row r1.
  void shiftKeyframes(int r0, int r1, int c0, int c1, bool shiftFollowing);

  // The work of the commands and their undo records, on the current sheet.
  // A cut moves the keyframes after r1 up, otherwise those from r0 move
  // down; false when no keyframe moved.
  static bool shiftKeyframesWithoutUndo(int r0, int r1, int c0, int c1, bool cut,
                                        bool shiftFollowing);
  // Empties positions when something was deleted.
  static bool deleteKeyframesWithoutUndo(std::set<Position> *positions);
  // positions becomes the destinations.
  static bool pasteKeyframesWithoutUndo(const TKeyframeData *data, std::set<Position> *positions);

private:
  std::set<Position> m_positions;
};
