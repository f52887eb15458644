#include "txshcellcolumn.h"

#include "preferences.h"

#include <QHash>

#include <algorithm>
#include <functional>

size_t TXshCellColumn::CellKeyHash::operator()(const CellKey &k) const {
  size_t h = std::hash<const void *>()(k.m_level);
  h ^= size_t(k.m_number) * 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  h ^= size_t(qHash(k.m_letter)) + size_t(k.m_padding) * 31 + size_t(k.m_separator);
  return h;
}

void TXshCellColumn::RowIndex::clear() {
  m_chunks.clear();
  m_starts.clear();
  m_size = 0;
}

void TXshCellColumn::RowIndex::restart(size_t from) {
  m_starts.resize(m_chunks.size());
  int start = from == 0 ? 0 : m_starts[from - 1] + int(m_chunks[from - 1].size());
  for (size_t c = from; c < m_chunks.size(); ++c) {
    m_starts[c] = start;
    start += int(m_chunks[c].size());
  }
}

// Cuts an oversized chunk into full ones and the rest.
void TXshCellColumn::RowIndex::split(size_t c) {
  if (m_chunks[c].size() <= size_t(2 * ChunkRows)) return;
  std::vector<uint32_t> whole = std::move(m_chunks[c]);
  std::vector<std::vector<uint32_t>> pieces;
  for (size_t i = 0; i < whole.size(); i += ChunkRows)
    pieces.emplace_back(whole.begin() + i,
                        whole.begin() + std::min(whole.size(), i + size_t(ChunkRows)));
  m_chunks[c] = std::move(pieces.front());
  m_chunks.insert(m_chunks.begin() + c + 1, std::make_move_iterator(pieces.begin() + 1),
                  std::make_move_iterator(pieces.end()));
}

void TXshCellColumn::RowIndex::insertZeros(int i, int count) {
  if (count <= 0) return;
  if (i >= m_size) {
    // Appending fills the last chunk, then whole new ones.
    size_t from = m_chunks.empty() ? 0 : m_chunks.size() - 1;
    int left    = count;
    while (left > 0) {
      if (m_chunks.empty() || m_chunks.back().size() >= size_t(ChunkRows)) m_chunks.emplace_back();
      std::vector<uint32_t> &last = m_chunks.back();
      int take                    = std::min(left, ChunkRows - int(last.size()));
      last.resize(last.size() + size_t(take), 0u);
      left -= take;
    }
    m_size += count;
    restart(from);
    return;
  }
  size_t c                = chunkOf(i);
  std::vector<uint32_t> &chunk = m_chunks[c];
  chunk.insert(chunk.begin() + (i - m_starts[c]), size_t(count), 0u);
  m_size += count;
  split(c);
  restart(c);
}

void TXshCellColumn::RowIndex::erase(int i, int count) {
  int a = std::max(i, 0), b = std::min(i + count, m_size);
  if (a >= b) return;
  size_t first = chunkOf(a), c = first;
  int at       = a - m_starts[c];
  for (int left = b - a; left > 0; ++c, at = 0) {
    std::vector<uint32_t> &chunk = m_chunks[c];
    int take                     = std::min(left, int(chunk.size()) - at);
    chunk.erase(chunk.begin() + at, chunk.begin() + at + take);
    left -= take;
  }
  m_size -= b - a;
  // Drop the emptied chunks, then join a small chunk to its neighbour so
  // lookups stay short.
  size_t end = c;
  m_chunks.erase(std::remove_if(m_chunks.begin() + first, m_chunks.begin() + end,
                                [](const std::vector<uint32_t> &k) { return k.empty(); }),
                 m_chunks.begin() + end);
  if (first > 0) --first;
  for (size_t k = first; k + 1 < m_chunks.size() && k <= first + 1; ++k) {
    size_t joined = m_chunks[k].size() + m_chunks[k + 1].size();
    if (joined <= size_t(2 * ChunkRows) &&
        std::min(m_chunks[k].size(), m_chunks[k + 1].size()) < size_t(ChunkRows / 2)) {
      m_chunks[k].insert(m_chunks[k].end(), m_chunks[k + 1].begin(), m_chunks[k + 1].end());
      m_chunks.erase(m_chunks.begin() + k + 1);
    }
  }
  restart(std::min(first, m_chunks.size()));
}

int TXshCellColumn::RowIndex::lastNonZeroBefore(int i) const {
  i = std::min(i, m_size);
  if (i <= 0) return -1;
  size_t c = chunkOf(i - 1);
  for (int k = i - 1 - m_starts[c];; --c) {
    const std::vector<uint32_t> &chunk = m_chunks[c];
    for (; k >= 0; --k)
      if (chunk[size_t(k)] != 0) return m_starts[c] + k;
    if (c == 0) return -1;
    k = int(m_chunks[c - 1].size()) - 1;
  }
}

int TXshCellColumn::RowIndex::firstNonZero() const {
  for (size_t c = 0; c < m_chunks.size(); ++c) {
    const std::vector<uint32_t> &chunk = m_chunks[c];
    for (size_t k = 0; k < chunk.size(); ++k)
      if (chunk[k] != 0) return m_starts[c] + int(k);
  }
  return m_size;
}

TXshCellColumn::TXshCellColumn() {
  m_table.emplace_back();
  m_uses.push_back(0);
}

TXshCellColumn::~TXshCellColumn() = default;

bool TXshCellColumn::isImplicitHoldEnabled() {
  return Preferences::instance()->isImplicitHoldEnabled();
}

TXshCellColumn::CellKey TXshCellColumn::keyOf(const TXshCell &cell) {
  const TFrameId &fid = cell.m_frameId;
  return CellKey{cell.m_level.getPointer(), fid.getNumber(), fid.getLetter(),
                 fid.getZeroPadding(), fid.getStartSeqInd()};
}

void TXshCellColumn::rebuildEntryIndex() {
  m_entryOf.clear();
  for (size_t i = 1; i < m_table.size(); ++i)
    if (m_uses[i] > 0) m_entryOf.emplace(keyOf(m_table[i]), uint32_t(i));
  m_entryOfValid = true;
}

uint32_t TXshCellColumn::acquireEntry(const TXshCell &cell) {
  if (cell.isEmpty()) return 0;
  if (!m_entryOfValid) rebuildEntryIndex();
  CellKey key = keyOf(cell);
  auto it     = m_entryOf.find(key);
  if (it != m_entryOf.end()) {
    ++m_uses[it->second];
    return it->second;
  }
  uint32_t entry;
  if (!m_freeEntries.empty()) {
    entry = m_freeEntries.back();
    m_freeEntries.pop_back();
    m_table[entry] = cell;
    m_uses[entry]  = 1;
  } else {
    entry = uint32_t(m_table.size());
    m_table.push_back(cell);
    m_uses.push_back(1);
  }
  m_entryOf.emplace(std::move(key), entry);
  return entry;
}

void TXshCellColumn::releaseEntry(uint32_t entry) {
  if (entry == 0 || --m_uses[entry] > 0) return;
  // The last row using the cell is gone: drop the level reference now, so a
  // level no cell shows is not kept alive by the table.
  if (m_entryOfValid) m_entryOf.erase(keyOf(m_table[entry]));
  m_table[entry] = TXshCell();
  m_freeEntries.push_back(entry);
}

void TXshCellColumn::trim() {
  int last = m_rows.lastNonZeroBefore(m_rows.size());
  if (last < 0) {
    m_rows.clear();
    m_first = 0;
    return;
  }
  m_rows.erase(last + 1, m_rows.size());
  int leading = m_rows.firstNonZero();
  if (leading) {
    m_rows.erase(0, leading);
    m_first += leading;
  }
}

void TXshCellColumn::put(int row, uint32_t entry) {
  ++m_revision;
  if (m_rows.empty()) {
    if (entry == 0) return;
    m_first = row;
    m_rows.insertZeros(0, 1);
    m_rows.ref(0) = entry;
    return;
  }
  if (row < m_first) {
    if (entry == 0) return;
    m_rows.insertZeros(0, m_first - row);
    m_first = row;
  } else if (row - m_first >= m_rows.size()) {
    if (entry == 0) return;
    m_rows.insertZeros(m_rows.size(), row - m_first + 1 - m_rows.size());
  }
  uint32_t &slot = m_rows.ref(row - m_first);
  releaseEntry(slot);
  slot = entry;
  if (entry == 0) trim();
}

int TXshCellColumn::getMaxFrame(bool ignoreLastStop) const {
  if (m_rows.empty()) return -1;
  int last = m_first + m_rows.size() - 1;
  // The rows before a closing stop frame show the hold it ends.
  if (ignoreLastStop && m_table[m_rows.at(m_rows.size() - 1)].m_frameId.isStopFrame())
    return m_rows.size() == 1 ? -1 : last - 1;
  return last;
}

int TXshCellColumn::getRange(int &r0, int &r1, bool ignoreLastStop) const {
  int last = getMaxFrame(ignoreLastStop);
  if (last < 0) return TXshColumn::getRange(r0, r1, ignoreLastStop);
  r0 = m_first;
  r1 = last;
  return r1 - r0 + 1;
}

int TXshCellColumn::previousStoredRow(int row) const {
  if (m_rows.empty() || row <= m_first) return -1;
  int i = m_rows.lastNonZeroBefore(row - m_first);
  return i < 0 ? -1 : m_first + i;
}

std::pair<int, int> TXshCellColumn::repeatingLoop(int row) const {
  std::pair<int, int> found(-1, -1);
  if (!hasLoops() || !getStoredCell(row).isEmpty()) return found;
  int previous = previousStoredRow(row);
  for (const auto &loop : getLoops()) {
    // Only empty rows may lie between the loop's end and the row.
    if (loop.second >= row || loop.second < previous || loop.first > loop.second) continue;
    if (found.first < 0 || loop.second > found.second) found = loop;
  }
  return found;
}

TXshCell TXshCellColumn::lookUp(int row, bool implicitLookup, bool loopLookup,
                                bool implicitOn) const {
  const TXshCell &stored = getStoredCell(row);
  if (!stored.isEmpty() || m_rows.empty() || row <= m_first) return stored;
  if (loopLookup) {
    std::pair<int, int> loop = repeatingLoop(row);
    if (loop.first >= 0) {
      int length = loop.second - loop.first + 1;
      int source = loop.first + (row - loop.first) % length;
      return lookUp(source, implicitLookup, false, implicitOn);
    }
  }
  if (implicitLookup && implicitOn) {
    int previous = previousStoredRow(row);
    if (previous >= 0) {
      const TXshCell &held = getStoredCell(previous);
      if (!held.m_frameId.isStopFrame()) return held;
    }
  }
  return m_table[0];
}

TXshCell TXshCellColumn::getCell(int row, bool implicitLookup, bool loopLookup) const {
  // The preference is read only for the empty rows that may show something else.
  const TXshCell &stored = getStoredCell(row);
  if (!stored.isEmpty() || (!implicitLookup && !loopLookup)) return stored;
  return lookUp(row, implicitLookup, loopLookup, implicitLookup && isImplicitHoldEnabled());
}

void TXshCellColumn::getCells(int row, int count, TXshCell cells[], bool implicitLookup,
                              bool loopLookup) const {
  bool implicitOn = implicitLookup && isImplicitHoldEnabled();
  for (int i = 0; i < count; ++i)
    cells[i] = (implicitLookup || loopLookup)
                   ? lookUp(row + i, implicitLookup, loopLookup, implicitOn)
                   : getStoredCell(row + i);
}

bool TXshCellColumn::canSetCell(const TXshCell &cell) const { return true; }

bool TXshCellColumn::setCell(int row, const TXshCell &cell) {
  if (row < 0 || !canSetCell(cell)) return false;
  put(row, acquireEntry(cell));
  return true;
}

bool TXshCellColumn::setCells(int row, int count, const TXshCell cells[]) {
  if (row < 0) return false;
  for (int i = 0; i < count; ++i)
    if (!canSetCell(cells[i])) return false;
  for (int i = 0; i < count; ++i) put(row + i, acquireEntry(cells[i]));
  return true;
}

bool TXshCellColumn::setCellRuns(int row, const std::vector<std::pair<int, TXshCell>> &runs) {
  if (row < 0) return false;
  for (const auto &run : runs)
    if (!canSetCell(run.second)) return false;
  for (const auto &run : runs) {
    if (run.first <= 0) continue;
    if (run.second.isEmpty())
      clearCells(row, run.first);
    else {
      // One lookup for the run; each further row only counts a use.
      const uint32_t entry = acquireEntry(run.second);
      put(row, entry);
      for (int k = 1; k < run.first; ++k) {
        ++m_uses[entry];
        put(row + k, entry);
      }
    }
    row += run.first;
  }
  return true;
}

void TXshCellColumn::insertEmptyCells(int row, int count) {
  ++m_revision;
  if (count <= 0 || m_rows.empty() || row < 0) return;
  if (row <= m_first) {
    m_first += count;
    return;
  }
  if (row - m_first >= m_rows.size()) return;
  m_rows.insertZeros(row - m_first, count);
}

void TXshCellColumn::removeCells(int row, int count, bool keepMarks) {
  ++m_revision;
  if (count <= 0 || row < 0) return;
  if (!keepMarks) {
    auto it = m_cellMarks.lowerBound(row);
    while (it != m_cellMarks.end() && it.key() < row + count) it = m_cellMarks.erase(it);
  }
  if (m_rows.empty()) return;
  int last = m_first + m_rows.size() - 1;
  int a = std::max(row, m_first), b = std::min(row + count - 1, last);
  if (a <= b) {
    m_rows.forRange(a - m_first, b - m_first + 1, [this](uint32_t &slot) { releaseEntry(slot); });
    m_rows.erase(a - m_first, b - a + 1);
  }
  if (row < m_first) m_first -= std::min(count, m_first - row);
  trim();
}

void TXshCellColumn::clearCells(int row, int count) {
  ++m_revision;
  if (m_rows.empty() || count <= 0) return;
  int a = std::max(row, m_first);
  int b = std::min(row + count - 1, m_first + m_rows.size() - 1);
  m_rows.forRange(a - m_first, b - m_first + 1, [this](uint32_t &slot) {
    releaseEntry(slot);
    slot = 0;
  });
  trim();
}

bool TXshCellColumn::isCellImplicit(int row) const {
  if (!getStoredCell(row).isEmpty() || !isImplicitHoldEnabled()) return false;
  if (repeatingLoop(row).first >= 0) return false;
  return !lookUp(row, true, false, true).isEmpty();
}

bool TXshCellColumn::getLevelRange(int row, int &r0, int &r1) const {
  bool implicitOn = isImplicitHoldEnabled();
  TXshCell cell   = lookUp(row, true, true, implicitOn);
  if (cell.isEmpty()) {
    r0 = r1 = row;
    return false;
  }
  TXshLevel *level = cell.m_level.getPointer();
  auto sameLevel   = [&](int r) {
    TXshCell c = lookUp(r, true, true, implicitOn);
    return !c.isEmpty() && c.m_level.getPointer() == level && !c.m_frameId.isStopFrame();
  };
  r0 = row;
  while (r0 > 0 && sameLevel(r0 - 1)) --r0;
  int bottom = std::max(row, getMaxFrame());
  r1 = row;
  while (r1 < bottom && sameLevel(r1 + 1)) ++r1;
  return true;
}

void TXshCellColumn::setCellMark(int row, int id) {
  if (id < 0)
    m_cellMarks.remove(row);
  else if (row >= 0)
    m_cellMarks[row] = id;
}

void TXshCellColumn::shiftCellMarks(int row, int amount) {
  if (amount == 0 || m_cellMarks.isEmpty()) return;
  QMap<int, int> marks;
  for (auto it = m_cellMarks.cbegin(); it != m_cellMarks.cend(); ++it) {
    int r = it.key();
    if (r >= row) {
      if (amount < 0 && r < row - amount) continue;
      r += amount;
    }
    marks.insert(r, it.value());
  }
  m_cellMarks = marks;
}

bool TXshCellColumn::isLoopedFrame(int row) const {
  return isInLoopRange(row) || repeatingLoop(row).first >= 0;
}

std::pair<int, int> TXshCellColumn::getLoopForRow(int row) const {
  std::pair<int, int> loop = getLoopWithRow(row);
  return loop.first >= 0 ? loop : repeatingLoop(row);
}

void TXshCellColumn::getLevels(std::vector<TXshLevel *> &levels) const {
  for (size_t i = 1; i < m_table.size(); ++i)
    if (m_uses[i] > 0) {
      TXshLevel *level = m_table[i].m_level.getPointer();
      if (std::find(levels.begin(), levels.end(), level) == levels.end()) levels.push_back(level);
    }
}

void TXshCellColumn::copyCellsTo(TXshCellColumn *dst) const {
  copyBaseTo(dst);
  ++dst->m_revision;
  dst->m_first       = m_first;
  dst->m_rows        = m_rows;
  dst->m_table       = m_table;
  dst->m_uses        = m_uses;
  dst->m_freeEntries = m_freeEntries;
  dst->m_entryOf.clear();
  dst->m_entryOfValid = false;
  dst->m_cellMarks   = m_cellMarks;
}
