#include "tpinnedrangeset.h"

#include <algorithm>
#include <utility>

int TPinnedRangeSet::getRangeIndex(int row) const {
  auto it = std::upper_bound(m_ranges.begin(), m_ranges.end(), row,
                             [](int r, const Range &range) { return r < range.first; });
  if (it == m_ranges.begin()) return -1;
  --it;
  return row <= it->second ? int(it - m_ranges.begin()) : -1;
}

TPinnedRangeSet::Range TPinnedRangeSet::getRange(int i) const {
  return i >= 0 && i < int(m_ranges.size()) ? m_ranges[i] : Range();
}

void TPinnedRangeSet::setRange(int r0, int r1) {
  if (r0 > r1) std::swap(r0, r1);
  std::vector<Range> kept;
  Range joined(r0, r1);
  for (const Range &range : m_ranges) {
    // Ranges that overlap or touch the new one melt into it.
    if (range.second + 1 < r0 || range.first - 1 > r1)
      kept.push_back(range);
    else
      joined = Range(std::min(joined.first, range.first), std::max(joined.second, range.second));
  }
  kept.insert(std::lower_bound(kept.begin(), kept.end(), joined,
                               [](const Range &a, const Range &b) { return a.first < b.first; }),
              joined);
  m_ranges.swap(kept);
}

void TPinnedRangeSet::removeRange(int r0, int r1) {
  if (r0 > r1) std::swap(r0, r1);
  std::vector<Range> kept;
  for (const Range &range : m_ranges) {
    if (range.second < r0 || range.first > r1) {
      kept.push_back(range);
      continue;
    }
    if (range.first < r0) kept.emplace_back(range.first, r0 - 1);
    if (range.second > r1) kept.emplace_back(r1 + 1, range.second);
  }
  m_ranges.swap(kept);
}
