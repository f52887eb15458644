#pragma once

// What the fx schematic keeps of an fx node: its place and the groups it is in.

#include "tconst.h"
#include "tgeometry.h"
#include "tgroupstack.h"

class TFxAttributes : public TGroupStack {
  TPointD m_dagNodePos = TConst::nowhere;

public:
  // The node's place; TConst::nowhere when it has none.
  const TPointD &getDagNodePos() const { return m_dagNodePos; }
  void setDagNodePos(const TPointD &pos) { m_dagNodePos = pos; }
};
