#include "keyframedata.h"

#include "preferences.h"
#include "txsheet.h"
#include "txshcolumn.h"

#include <algorithm>
#include <climits>

namespace {

// The segment between the two keys takes the given type in every channel
// keyed on both sides.
void keyframeDataSetSegmentType(TStageObject::Keyframe &before, TStageObject::Keyframe &after,
                                TDoubleKeyframe::Type type) {
  for (int ch = 0; ch < TStageObject::T_ChannelCount; ++ch) {
    if (!before.m_channels[ch].m_isKeyframe || !after.m_channels[ch].m_isKeyframe) continue;
    before.m_channels[ch].m_type    = type;
    after.m_channels[ch].m_prevType = type;
  }
}

}  // namespace

TStageObjectId keyframeObjectId(const TXsheet *xsh, int col) {
  return col < 0 ? TStageObjectId::CameraId(xsh->getCameraColumnIndex())
                 : TStageObjectId::ColumnId(col);
}

TKeyframeData::TKeyframeData() {}

TKeyframeData::TKeyframeData(const TKeyframeData *src)
    : m_keyData(src->m_keyData),
      m_centerData(src->m_centerData),
      m_columnSpanCount(src->m_columnSpanCount),
      m_rowSpanCount(src->m_rowSpanCount),
      m_offset(src->m_offset),
      m_isPegbarsCycleEnabled(src->m_isPegbarsCycleEnabled) {}

TKeyframeData::~TKeyframeData() {}

TKeyframeData *TKeyframeData::clone() const { return new TKeyframeData(this); }

void TKeyframeData::setKeyframes(std::set<Position> positions, TXsheet *xsh, Position startPos) {
  if (positions.empty() || !xsh) return;
  int r0 = INT_MAX, c0 = INT_MAX, r1 = INT_MIN, c1 = INT_MIN;
  for (const Position &pos : positions) {
    r0 = std::min(r0, pos.first);
    r1 = std::max(r1, pos.first);
    c0 = std::min(c0, pos.second);
    c1 = std::max(c1, pos.second);
  }
  m_rowSpanCount    = r1 - r0 + 1;
  m_columnSpanCount = c1 - c0 + 1;
  if (startPos.first >= 0 && startPos.second >= 0)
    m_offset = Position(r0 - startPos.first, c0 - startPos.second);

  for (const Position &pos : positions) {
    const int row          = pos.first;
    const int col          = pos.second;
    TStageObject *object   = xsh->getStageObject(keyframeObjectId(xsh, col));
    m_isPegbarsCycleEnabled[col] = object->isCycleEnabled();
    if (!object->isKeyframe(row)) continue;
    const Position key(row - r0, col - c0);
    m_keyData[key] = object->getKeyframe(row);
    CenterInfo center;
    object->getCenterAndOffset(center.first, center.second);
    m_centerData[key] = center;
  }
}

void TKeyframeData::setKeyframes(std::set<Position> positions, TXsheet *xsh) {
  setKeyframes(std::move(positions), xsh, Position(-1, -1));
}

void TKeyframeData::getKeyframes(std::set<Position> &positions) const {
  if (positions.empty()) return;
  const Position anchor = *positions.begin();
  positions.clear();
  for (const auto &entry : m_keyData)
    positions.insert(Position(anchor.first + entry.first.first, anchor.second + entry.first.second));
}

bool TKeyframeData::getKeyframes(std::set<Position> &positions, TXsheet *xsh) const {
  if (!xsh) return false;
  int r0 = INT_MAX, c0 = INT_MAX;
  std::map<int, int> firstRowCol, lastRowCol;
  for (const Position &pos : positions) {
    r0 = std::min(r0, pos.first);
    c0 = std::min(c0, pos.second);
    auto first = firstRowCol.find(pos.second);
    if (first == firstRowCol.end() || pos.first < first->second) firstRowCol[pos.second] = pos.first;
    auto last = lastRowCol.find(pos.second);
    if (last == lastRowCol.end() || pos.first > last->second) lastRowCol[pos.second] = pos.first;
  }
  positions.clear();
  if (r0 == INT_MAX) return false;

  const TDoubleKeyframe::Type keyType =
      TDoubleKeyframe::Type(Preferences::instance()->getIntValue(keyframeType));
  bool keyframeHasBeenSet = false;
  auto centerIt           = m_centerData.begin();
  for (auto it = m_keyData.begin(); it != m_keyData.end(); ++it) {
    CenterInfo center;
    if (centerIt != m_centerData.end()) center = (centerIt++)->second;
    const int row = r0 + it->first.first;
    const int col = c0 + it->first.second;
    positions.insert(Position(row, col));

    TXshColumn *column = col >= 0 ? xsh->getColumn(col) : nullptr;
    if (column && (column->getSoundColumn() || column->getFolderColumn())) continue;
    if (column && column->isLocked(true)) continue;
    TStageObject *object = xsh->getStageObject(keyframeObjectId(xsh, col));

    int kF = 0, kL = -1;
    object->getKeyframeRange(kF, kL);
    object->setKeyframeWithoutUndo(row, it->second);
    object->setCenterAndOffset(center.first, center.second);
    TStageObject::Keyframe newKey = object->getKeyframe(row);

    auto firstRow = firstRowCol.find(col);
    if (firstRow != firstRowCol.end() && firstRow->second == row) {
      if (kF <= kL && row > kL) {
        TStageObject::Keyframe prevKey = object->getKeyframe(kL);
        keyframeDataSetSegmentType(prevKey, newKey, keyType);
        object->setKeyframeWithoutUndo(kL, prevKey);
        object->setKeyframeWithoutUndo(row, newKey);
      } else if (kF < row && row <= kL) {
        int kP = row - 1, kN = 0;
        double e0 = 0, e1 = 0;
        if (!object->getKeyframeSpan(row - 1, kP, e0, kN, e1)) kP = row - 1;
        const TStageObject::Keyframe prevKey = object->getKeyframe(kP);
        for (int ch = 0; ch < TStageObject::T_ChannelCount; ++ch)
          if (newKey.m_channels[ch].m_isKeyframe && prevKey.m_channels[ch].m_isKeyframe)
            newKey.m_channels[ch].m_prevType = prevKey.m_channels[ch].m_type;
        object->setKeyframeWithoutUndo(row, newKey);
      }
    }
    auto lastRow = lastRowCol.find(col);
    if (lastRow != lastRowCol.end() && lastRow->second == row && kF <= kL && row < kF) {
      TStageObject::Keyframe nextKey = object->getKeyframe(kF);
      keyframeDataSetSegmentType(newKey, nextKey, keyType);
      object->setKeyframeWithoutUndo(row, newKey);
      object->setKeyframeWithoutUndo(kF, nextKey);
    }
    keyframeHasBeenSet = true;
  }

  if (keyframeHasBeenSet)
    for (const auto &cycle : m_isPegbarsCycleEnabled)
      xsh->getStageObject(keyframeObjectId(xsh, cycle.first))->enableCycle(cycle.second);
  return keyframeHasBeenSet;
}
