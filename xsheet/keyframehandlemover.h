#pragma once

// Dragging an ease handle of a key in the cell area: the handle's distance
// from its key, in rows, becomes the key's ease in or ease out.

#include "tstageobject.h"
#include "tstageobjectid.h"
#include "tundo.h"
#include "xsheetdragtool.h"

class KeyFrameHandleUndo final : public TUndo {
  TStageObjectId m_objId;
  int m_row;
  TStageObject::Keyframe m_oldKeyframe;
  TStageObject::Keyframe m_newKeyframe;

public:
  // Keeps the key at the row of the current xsheet's object as it is now.
  KeyFrameHandleUndo(const TStageObjectId &id, int row);

  // Keeps the key as the gesture left it.
  void onAdd() override;
  void undo() const override;
  void redo() const override;
  int getSize() const override { return sizeof(*this); }
  QString getHistoryString() override;
  int getHistoryType() override { return HistoryType::Xsheet; }

private:
  void write(const TStageObject::Keyframe &keyframe) const;
};

class KeyFrameHandleMoverTool final : public XsheetGUI::DragTool {
public:
  enum HandleType { EaseOut = 0, EaseIn = 1 };

private:
  TStageObject *m_stageObject = nullptr;
  TStageObject::Keyframe m_k;
  int m_startRow;
  HandleType m_handleType;
  KeyFrameHandleUndo *m_undo = nullptr;
  int m_r0 = 0, m_r1 = 0;
  bool m_enable = true;

public:
  KeyFrameHandleMoverTool(XsheetViewer *viewer, HandleType handleType, int keyRow);
  ~KeyFrameHandleMoverTool() override;

  using XsheetGUI::DragTool::onClick;
  using XsheetGUI::DragTool::onDrag;
  using XsheetGUI::DragTool::onRelease;
  void onClick(const CellPosition &pos) override;
  void onDrag(const CellPosition &pos) override;
  void onRelease(const CellPosition &pos) override;
};
