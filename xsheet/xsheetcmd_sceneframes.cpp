#include "xsheetcmd.h"
#include "xsheetcmd_sceneframes.h"

// Inserting and removing one frame of the whole scene.

#include "cellcommandcontext.h"
#include "playrange.h"

#include "commandmanager.h"
#include "preferences.h"
#include "tframehandle.h"
#include "tstageobjectid.h"
#include "tstageobjecttree.h"
#include "txshcellcolumn.h"
#include "txshcolumn.h"
#include "txsheet.h"

#include <QObject>

namespace {

TStageObjectId sceneFrameObjectId(const TXsheet *xsh, int col) {
  return col < 0 ? TStageObjectId::CameraId(xsh->getCameraColumnIndex())
                 : TStageObjectId::ColumnId(col);
}

// The animation of a column (or of the camera, col -1) moves with the scene
// frames unless the column is locked; columns without an object are skipped.
TStageObject *sceneFrameMovingObject(const TXsheet *xsh, int col) {
  TXshColumn *column = xsh->getColumn(col);
  if (!column || column->isLocked(true)) return nullptr;
  // An object without keys has nothing to move: it is not made here.
  return xsh->getStageObjectTree()->getStageObject(sceneFrameObjectId(xsh, col), false);
}

void sceneFrameNotify(bool soundChanged) {
  setSceneDirty();
  notifyXsheet(soundChanged);
}

}  // namespace

namespace XshCmd {

// InsertSceneFrameUndo ------------------------------------------------------

InsertSceneFrameUndo::InsertSceneFrameUndo(int frame) : m_frame(frame) {
  XsheetGUI::getPlayRange(m_playR0, m_playR1, m_playStep);
}

void InsertSceneFrameUndo::redo() const { doInsertSceneFrame(m_frame, true); }

void InsertSceneFrameUndo::undo() const {
  doRemoveSceneFrame(m_frame, true);
  XsheetGUI::setPlayRange(m_playR0, m_playR1, m_playStep, false);
}

QString InsertSceneFrameUndo::getHistoryString() {
  return QObject::tr("Insert Frame  at Frame %1").arg(m_frame + 1);
}

void InsertSceneFrameUndo::doInsertSceneFrame(int frame, bool notify) {
  TXsheet *xsh = currentXsheet();
  if (!xsh) return;
  const int count         = xsh->getColumnCount();
  const bool implicitHold = Preferences::instance()->isImplicitHoldEnabled();
  bool sound              = false;
  for (int c = -1; c < count; ++c) {
    if (c >= 0) {
      xsh->insertCells(frame, c, 1);
      xsh->shiftMarkers(frame, c, 1);
      // With explicit holds a drawing exposed across the frame is held one
      // frame longer.
      const TXshCell cell =
          implicitHold || frame == 0 ? TXshCell() : xsh->getCell(frame - 1, c, true, true);
      xsh->setCell(frame, c, cell);
      TXshColumn *column = xsh->getColumn(c);
      if (column && column->getSoundColumn()) sound = true;
    }
    if (TStageObject *object = sceneFrameMovingObject(xsh, c)) insertFrame(object, frame);
  }
  xsh->getNavigationTags()->shiftTags(frame, 1);
  XsheetGUI::shiftPlayRange(frame, 1);
  if (notify) sceneFrameNotify(sound);
}

void InsertSceneFrameUndo::doRemoveSceneFrame(int frame, bool notify) {
  TXsheet *xsh = currentXsheet();
  if (!xsh) return;
  bool sound = false;
  for (int c = -1; c != xsh->getColumnCount(); ++c) {
    if (c >= 0) {
      TXshColumn *column = xsh->getColumn(c);
      if (column && column->getSoundColumn()) sound = true;
      xsh->removeCells(frame, c, 1, false);
      xsh->shiftMarkers(frame, c, -1);
    }
    if (TStageObject *object = sceneFrameMovingObject(xsh, c)) removeFrame(object, frame);
  }
  NavigationTags *tags = xsh->getNavigationTags();
  if (xsh->isFrameTagged(frame)) tags->removeTag(frame);
  tags->shiftTags(frame, -1);
  XsheetGUI::shiftPlayRange(frame, -1);
  if (notify) sceneFrameNotify(sound);
}

// RemoveSceneFrameUndo ------------------------------------------------------

RemoveSceneFrameUndo::RemoveSceneFrameUndo(int frame) : InsertSceneFrameUndo(frame) {
  TXsheet *xsh = currentXsheet();
  if (!xsh) return;
  const int count = xsh->getColumnCount();
  m_cells.resize(size_t(count));
  m_loops.resize(size_t(count));
  m_cellMarks.resize(size_t(count));
  m_keyframes.resize(size_t(count) + 1);
  m_tag = xsh->getNavigationTags()->getTag(frame);

  auto recordKey = [&](int col, size_t entry) {
    TStageObject *object =
        xsh->getStageObjectTree()->getStageObject(sceneFrameObjectId(xsh, col), false);
    if (object && object->isKeyframe(frame)) m_keyframes[entry] = object->getKeyframe(frame);
  };
  recordKey(-1, size_t(count));
  for (int c = 0; c < count; ++c) {
    m_cells[size_t(c)] = xsh->getCell(frame, c, false, false);
    if (TXshColumn *column = xsh->getColumn(c)) {
      m_loops[size_t(c)] = column->getLoops();
      if (TXshCellColumn *cells = column->getCellColumn())
        m_cellMarks[size_t(c)] = cells->getCellMarks();
    }
    recordKey(c, size_t(c));
  }
}

void RemoveSceneFrameUndo::redo() const { doRemoveSceneFrame(m_frame, true); }

void RemoveSceneFrameUndo::undo() const {
  doInsertSceneFrame(m_frame, false);
  TXsheet *xsh = currentXsheet();
  if (!xsh) return;
  const int count = int(m_cells.size());
  if (m_keyframes.size() == size_t(count) + 1 && m_keyframes[size_t(count)].m_isKeyframe)
    xsh->getStageObject(sceneFrameObjectId(xsh, -1))
        ->setKeyframeWithoutUndo(m_frame, m_keyframes[size_t(count)]);
  bool sound = false;
  for (int c = 0; c < count; ++c) {
    xsh->setCell(m_frame, c, m_cells[size_t(c)]);
    if (TXshColumn *column = xsh->getColumn(c)) {
      column->setLoops(m_loops[size_t(c)]);
      if (column->getSoundColumn()) sound = true;
      if (TXshCellColumn *cells = column->getCellColumn()) cells->setCellMarks(m_cellMarks[size_t(c)]);
    }
    if (m_keyframes[size_t(c)].m_isKeyframe)
      xsh->getStageObject(sceneFrameObjectId(xsh, c))
          ->setKeyframeWithoutUndo(m_frame, m_keyframes[size_t(c)]);
  }
  // The tag comes back as it was, colour included.
  if (m_tag.m_frame != -1) {
    NavigationTags *tags = xsh->getNavigationTags();
    tags->addTag(m_tag.m_frame, m_tag.m_label);
    tags->setTagColor(m_tag.m_frame, m_tag.m_color);
  }
  XsheetGUI::setPlayRange(m_playR0, m_playR1, m_playStep, false);
  sceneFrameNotify(sound);
}

QString RemoveSceneFrameUndo::getHistoryString() {
  return QObject::tr("Remove Frame  at Frame %1").arg(m_frame + 1);
}

// Commands --------------------------------------------------------------------

class InsertSceneFrameCommand final : public MenuItemHandler {
public:
  InsertSceneFrameCommand() : MenuItemHandler("MI_InsertSceneFrame") {}
  void execute() override {
    const int frame = app()->getCurrentFrame()->getFrame();
    TUndoManager::manager()->add(new InsertSceneFrameUndo(frame));
    InsertSceneFrameUndo::doInsertSceneFrame(frame, true);
  }
};

class RemoveSceneFrameCommand final : public MenuItemHandler {
public:
  RemoveSceneFrameCommand() : MenuItemHandler("MI_RemoveSceneFrame") {}
  void execute() override {
    const int frame = app()->getCurrentFrame()->getFrame();
    TUndoManager::manager()->add(new RemoveSceneFrameUndo(frame));
    InsertSceneFrameUndo::doRemoveSceneFrame(frame, true);
  }
};

}  // namespace XshCmd

void XshCmd::installSceneFrameCommands() {
  static InsertSceneFrameCommand insertSceneFrame;
  static RemoveSceneFrameCommand removeSceneFrame;
}
