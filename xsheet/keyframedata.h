#pragma once

#include "rkmimedata.h"
#include "tgeometry.h"
#include "tstageobject.h"
#include "tstageobjectid.h"

#include <map>
#include <set>
#include <utility>

class TXsheet;

// The stage object whose keyframes a column of the sheet shows: the
// column's, or the current camera for a negative column.
TStageObjectId keyframeObjectId(const TXsheet *xsh, int col);

// Stage-object keyframes on the clipboard and in undo records, addressed by
// (row, column) relative to the top-left corner of the set they came from;
// column -1 is the current camera. Carries no text.
class TKeyframeData final : public RkMimeData {
  Q_OBJECT

public:
  typedef std::pair<int, int> Position;  // row, column
  typedef std::pair<TPointD, TPointD> CenterInfo;  // centre, offset
  typedef std::map<Position, TStageObject::Keyframe> KeyData;
  typedef std::map<Position, CenterInfo> CenterData;

  TKeyframeData();
  explicit TKeyframeData(const TKeyframeData *src);
  ~TKeyframeData() override;

  TKeyframeData *clone() const override;

  int getColumnSpanCount() const { return m_columnSpanCount; }
  int getRowSpanCount() const { return m_rowSpanCount; }
  Position getKeyframesOffset() const { return m_offset; }
  void setKeyframesOffset(int row, int col) { m_offset = Position(row, col); }

  // Records the keyframes found at the positions. With both parts of
  // startPos at 0 or more, the offset becomes the set's corner minus startPos.
  void setKeyframes(std::set<Position> positions, TXsheet *xsh, Position startPos);
  void setKeyframes(std::set<Position> positions, TXsheet *xsh);
  // Replaces positions by where the keyframes would land, anchored at the
  // first position of the set; touches no xsheet.
  void getKeyframes(std::set<Position> &positions) const;
  // Pastes the keyframes anchored at the smallest row and column of
  // positions, which then holds every destination. True when at least one
  // keyframe was set.
  bool getKeyframes(std::set<Position> &positions, TXsheet *xsh) const;

  KeyData m_keyData;
  CenterData m_centerData;
  int m_columnSpanCount = 0;
  int m_rowSpanCount    = 0;
  Position m_offset{0, 0};
  std::map<int, bool> m_isPegbarsCycleEnabled;  // by absolute column
};
