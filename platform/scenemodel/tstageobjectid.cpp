#include "tstageobjectid.h"

namespace {
const unsigned int IndexMask = 0x0fffffff;

TStageObjectId makeId(TStageObjectId::Kind kind, int index) {
  if (index < 0) return TStageObjectId::NoneId;
  return TStageObjectId((unsigned(kind) << 28) | (unsigned(index) & IndexMask));
}
}  // namespace

TStageObjectId TStageObjectId::CameraId(int index) { return makeId(CameraKind, index); }
TStageObjectId TStageObjectId::PegbarId(int index) { return makeId(PegbarKind, index); }
TStageObjectId TStageObjectId::ColumnId(int index) { return makeId(ColumnKind, index); }
TStageObjectId TStageObjectId::SplineId(int index) { return makeId(SplineKind, index); }

int TStageObjectId::getIndex() const {
  switch (getKind()) {
  case CameraKind:
  case PegbarKind:
  case ColumnKind:
  case SplineKind:
    return int(m_id & IndexMask);
  default:
    return -1;
  }
}

std::string TStageObjectId::toString() const {
  std::string number = std::to_string(getIndex() + 1);
  switch (getKind()) {
  case TableKind:
    return "Table";
  case CameraKind:
    return "Camera" + number;
  case PegbarKind:
    return "Peg" + number;
  case ColumnKind:
    return "Col" + number;
  case SplineKind:
    return "Spline" + number;
  default:
    return "None";
  }
}
