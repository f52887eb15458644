#pragma once

// Names an object of the stage: the table, a camera, a pegbar, a column or a
// spline. The id packs the kind in the high bits and the index in the low bits.

#include <string>

class TStageObjectId {
  unsigned int m_id;

public:
  enum Kind {
    NoneKind   = 0,
    TableKind  = 1,
    CameraKind = 2,
    PegbarKind = 3,
    ColumnKind = 4,
    SplineKind = 5
  };

  constexpr TStageObjectId() : m_id(0) {}
  // From a code made by getCode().
  constexpr explicit TStageObjectId(unsigned int code) : m_id(code) {}

  static const TStageObjectId NoneId;
  static const TStageObjectId TableId;
  static TStageObjectId CameraId(int index);
  static TStageObjectId PegbarId(int index);
  static TStageObjectId ColumnId(int index);
  static TStageObjectId SplineId(int index);

  Kind getKind() const { return Kind(m_id >> 28); }
  bool isNone() const { return getKind() == NoneKind; }
  bool isTable() const { return getKind() == TableKind; }
  bool isCamera() const { return getKind() == CameraKind; }
  bool isPegbar() const { return getKind() == PegbarKind; }
  bool isColumn() const { return getKind() == ColumnKind; }
  bool isSpline() const { return getKind() == SplineKind; }

  // The index among objects of the same kind; -1 for the table and none.
  int getIndex() const;
  unsigned int getCode() const { return m_id; }

  bool operator==(const TStageObjectId &o) const { return m_id == o.m_id; }
  bool operator!=(const TStageObjectId &o) const { return m_id != o.m_id; }
  bool operator<(const TStageObjectId &o) const { return m_id < o.m_id; }

  // "None", "Table", "Camera1", "Peg1", "Col1", "Spline1" (1-based).
  std::string toString() const;
};

// Constant-initialized, so other files' static objects may use them.
inline constexpr TStageObjectId TStageObjectId::NoneId{0u};
inline constexpr TStageObjectId TStageObjectId::TableId{unsigned(TStageObjectId::TableKind) << 28};
