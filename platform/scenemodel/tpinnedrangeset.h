#pragma once

// The rows over which a skeleton's pinned centre stays on one stage object:
// closed row ranges, sorted, never overlapping.

#include <vector>

class TPinnedRangeSet {
public:
  struct Range {
    int first  = 0;
    int second = 0;
    Range() = default;
    Range(int r0, int r1) : first(r0), second(r1) {}
  };

  // The index of the range holding the row, -1 when none.
  int getRangeIndex(int row) const;
  int getRangeCount() const { return int(m_ranges.size()); }
  // Index out of range: an empty range at 0.
  Range getRange(int i) const;

  // Pins rows r0..r1 (either order), joining ranges it overlaps or touches.
  void setRange(int r0, int r1);
  // Unpins rows r0..r1, splitting a range that runs across them.
  void removeRange(int r0, int r1);
  void removeAllRanges() { m_ranges.clear(); }
  bool isEmpty() const { return m_ranges.empty(); }

private:
  std::vector<Range> m_ranges;
};
