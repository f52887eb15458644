#pragma once

// Switching the keyframe cycle of a stage object from the loop icon after
// its last key. Undo and redo both switch it.

#include "tstageobject.h"
#include "tundo.h"

#include <QPointer>

namespace XsheetGUI {

class CellArea;

class CycleUndo final : public TUndo {
  TStageObjectP m_pegbar;
  QPointer<CellArea> m_area;  // the panel may close while the record lives on

public:
  CycleUndo(TStageObject *pegbar, CellArea *area);

  void undo() const override;
  void redo() const override { undo(); }
  int getSize() const override { return int(sizeof(*this)); }
  QString getHistoryString() override;
  int getHistoryType() override { return HistoryType::Xsheet; }
};

}  // namespace XsheetGUI
