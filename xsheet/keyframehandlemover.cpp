#include "keyframehandlemover.h"

#include "cellcommandcontext.h"
#include "keyframedata.h"
#include "xsheetviewer.h"

#include "tobjecthandle.h"
#include "txsheet.h"
#include "txshcolumn.h"

#include <QObject>

#include <algorithm>

namespace {

TStageObject *handleMoverObject(const TStageObjectId &id) {
  TXsheet *xsh = currentXsheet();
  return xsh ? xsh->getStageObject(id) : nullptr;
}

}  // namespace

KeyFrameHandleUndo::KeyFrameHandleUndo(const TStageObjectId &id, int row)
    : m_objId(id), m_row(row) {
  if (TStageObject *object = handleMoverObject(m_objId)) m_oldKeyframe = object->getKeyframe(m_row);
}

void KeyFrameHandleUndo::onAdd() {
  if (TStageObject *object = handleMoverObject(m_objId)) m_newKeyframe = object->getKeyframe(m_row);
}

void KeyFrameHandleUndo::write(const TStageObject::Keyframe &keyframe) const {
  if (TStageObject *object = handleMoverObject(m_objId))
    object->setKeyframeWithoutUndo(m_row, keyframe);
  app()->getCurrentObject()->notifyObjectIdChanged(false);
}

void KeyFrameHandleUndo::undo() const { write(m_oldKeyframe); }
void KeyFrameHandleUndo::redo() const { write(m_newKeyframe); }

QString KeyFrameHandleUndo::getHistoryString() {
  return QObject::tr("Move keyframe handle  : %1  Handle of the keyframe %2")
      .arg(QString::fromStdString(m_objId.toString()))
      .arg(m_row + 1);
}

KeyFrameHandleMoverTool::KeyFrameHandleMoverTool(XsheetViewer *viewer, HandleType handleType,
                                                 int keyRow)
    : XsheetGUI::DragTool(viewer), m_startRow(keyRow), m_handleType(handleType) {}

KeyFrameHandleMoverTool::~KeyFrameHandleMoverTool() { delete m_undo; }

void KeyFrameHandleMoverTool::onClick(const CellPosition &pos) {
  m_r0 = m_r1 = pos.frame();
  const int col = pos.layer();
  TXsheet *xsh  = getViewer()->getXsheet();
  const TStageObjectId id = keyframeObjectId(xsh, col);
  TXshColumn *column = col >= 0 ? xsh->getColumn(col) : nullptr;
  if (column && column->isLocked(true)) {
    m_enable = false;
    return;
  }
  m_stageObject = xsh->getStageObject(id);
  m_k           = m_stageObject->getKeyframe(m_startRow);
  delete m_undo;
  m_undo = new KeyFrameHandleUndo(id, m_startRow);
}

void KeyFrameHandleMoverTool::onDrag(const CellPosition &pos) {
  if (!m_enable || !m_stageObject) return;
  m_r1        = pos.frame();
  const int d = m_r1 - m_startRow;
  double &ease = m_handleType == EaseIn ? m_k.m_easeIn : m_k.m_easeOut;
  // The handle's distance from its key, on its own side only.
  const double value = std::max(0, m_handleType == EaseIn ? -d : d);
  if (value != ease) {
    ease = value;
    m_stageObject->setKeyframeWithoutUndo(m_startRow, m_k);
  }
  app()->getCurrentObject()->notifyObjectIdChanged(true);
  refreshCellsArea();
}

void KeyFrameHandleMoverTool::onRelease(const CellPosition &) {
  if (!m_enable || !m_undo) return;
  if (m_r1 != m_r0) {
    TUndoManager::manager()->add(m_undo);
    setSceneDirty();
  } else
    delete m_undo;
  m_undo = nullptr;
}
