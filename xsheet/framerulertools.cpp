// Drags on the frame ruler and the markers in the cells: current frame,
// onion skin, navigation tags, loop markers and memo notes. The play range
// markers have their own file.

#include "xsheetdragtool.h"

#include "cellcommandcontext.h"
#include "xsheetviewer.h"

#include "kravoscene.h"
#include "navigationtags.h"
#include "onionskinmaskmodifier.h"
#include "orientation.h"
#include "tframehandle.h"
#include "tonionskinmaskhandle.h"
#include "toutputproperties.h"
#include "tsceneproperties.h"
#include "txshcolumn.h"
#include "txsheet.h"
#include "txshnoteset.h"

#include <QMouseEvent>
#include <QObject>

#include <algorithm>
#include <utility>

namespace {

typedef std::pair<int, int> FrameLoop;

// Puts the new loop where the old one was, so the column keeps its order
// of loops (and undo gives back the very list it started from).
void replaceLoopOfColumn(TXshColumn *column, const FrameLoop &oldLoop, const FrameLoop &newLoop) {
  QList<FrameLoop> loops = column->getLoops();
  const int index        = loops.indexOf(oldLoop);
  if (index >= 0)
    loops[index] = newLoop;
  else
    loops.append(newLoop);
  column->setLoops(loops);
}

// Clicks and drags on the frame ruler make the row current and let the
// sound of that frame be heard.
class CurrentFrameModifier final : public XsheetGUI::DragTool {
public:
  explicit CurrentFrameModifier(XsheetViewer *viewer) : DragTool(viewer) {}

  using DragTool::onClick;
  using DragTool::onDrag;
  using DragTool::onRelease;

  void onClick(const CellPosition &pos) override {
    app()->getCurrentFrame()->setFrame(std::max(0, pos.frame()));
    refreshRowsArea();
  }

  void onDrag(const CellPosition &pos) override {
    const int row       = std::max(0, pos.frame());
    TFrameHandle *frame = app()->getCurrentFrame();
    if (row == frame->getFrameIndex()) return;
    frame->setFrame(row);
    // The scene's own rate, as the sound scrub of a column plays it.
    const double fps = currentScene()->getProperties()->getOutputProperties()->getFrameRate();
    frame->scrubXsheet(row, row, getViewer()->getXsheet(), fps);
    refreshRowsArea();
  }

  void onRelease(const CellPosition &) override {
    if (TXsheet *xsh = getViewer()->getXsheet()) xsh->stopScrub();
  }
};

// Turns onion-skin marks on or off over the rows the mouse passes. The
// marks are a viewing choice, not part of the scene: no undo.
class OnionSkinMaskModifierTool final : public XsheetGUI::DragTool {
  OnionSkinMaskModifier m_modifier;
  bool m_isFos;

  void store() {
    TOnionSkinMaskHandle *handle = app()->getCurrentOnionSkin();
    handle->setOnionSkinMask(m_modifier.getMask());
    handle->notifyOnionSkinMaskChanged();
  }

public:
  OnionSkinMaskModifierTool(XsheetViewer *viewer, bool isFos)
      : DragTool(viewer)
      , m_modifier(app()->getCurrentOnionSkin()->getOnionSkinMask(),
                   app()->getCurrentFrame()->getFrame())
      , m_isFos(isFos) {}

  using DragTool::onClick;
  using DragTool::onDrag;
  using DragTool::onRelease;

  void onClick(const CellPosition &pos) override {
    m_modifier.click(pos.frame(), m_isFos);
    store();
  }
  void onDrag(const CellPosition &pos) override {
    m_modifier.drag(std::max(0, pos.frame()));
    store();
  }
  void onRelease(const CellPosition &pos) override {
    m_modifier.release(std::max(0, pos.frame()));
    store();
  }
};

// Moves a navigation tag along the frame ruler; it never lands on a row
// that has a tag already.
class NavigationTagDragTool final : public XsheetGUI::DragTool {
  int m_taggedRow = -1;
  int m_pressRow  = -1;

public:
  explicit NavigationTagDragTool(XsheetViewer *viewer) : DragTool(viewer) {}

  using DragTool::onClick;
  using DragTool::onDrag;
  using DragTool::onRelease;

  void onClick(const CellPosition &pos) override {
    m_taggedRow = m_pressRow = pos.frame();
    refreshRowsArea();
  }

  void onDrag(const CellPosition &pos) override {
    const int row         = std::max(0, pos.frame());
    NavigationTags *tags  = currentXsheet()->getNavigationTags();
    if (row != m_taggedRow && tags->isTagged(m_taggedRow) && !tags->isTagged(row)) {
      tags->moveTag(m_taggedRow, row);
      m_taggedRow = row;
    }
    refreshRowsArea();
  }

  // The tags are saved with the scene: a moved one must not be lost silently.
  void onRelease(const CellPosition &) override {
    if (m_taggedRow != m_pressRow) setSceneDirty();
  }
};

class LoopFrameMarkerDragUndo final : public TUndo {
  bool m_isStart;
  int m_col;
  FrameLoop m_oldLoop, m_newLoop;

  void apply(const FrameLoop &from, const FrameLoop &to) const {
    TXshColumn *column = currentXsheet()->getColumn(m_col);
    if (!column) return;
    replaceLoopOfColumn(column, from, to);
    notifyXsheet();
  }

public:
  LoopFrameMarkerDragUndo(bool isStart, int col, const FrameLoop &oldLoop,
                          const FrameLoop &newLoop)
      : m_isStart(isStart), m_col(col), m_oldLoop(oldLoop), m_newLoop(newLoop) {}

  void undo() const override { apply(m_newLoop, m_oldLoop); }
  void redo() const override { apply(m_oldLoop, m_newLoop); }
  int getSize() const override { return int(sizeof(*this)); }
  QString getHistoryString() override {
    return m_isStart ? QObject::tr("Move Loop Start Marker") : QObject::tr("Move Loop End Marker");
  }
  int getHistoryType() override { return HistoryType::Xsheet; }
};

// Drags one marker of a cell loop. Shift slides the whole loop, Alt moves
// the other end the opposite way; a loop never empties, starts above row 0
// or overlaps another loop of its column.
class LoopFrameMarkerMoverTool final : public XsheetGUI::DragTool {
  bool m_isStart;
  int m_targetCol  = -1;
  int m_markerRow  = 0;
  FrameLoop m_newLoop = FrameLoop(0, 0);
  FrameLoop m_oldLoop = FrameLoop(0, 0);
  Qt::KeyboardModifiers m_modifier;
  bool m_onLoop = false;

  bool overlapsOtherLoop(const TXshColumn *column, int s, int e) const {
    for (const FrameLoop &loop : column->getLoops())
      if (loop != m_newLoop && loop.first <= e && loop.second >= s) return true;
    return false;
  }

public:
  LoopFrameMarkerMoverTool(XsheetViewer *viewer, bool isStart)
      : DragTool(viewer), m_isStart(isStart) {}

  using DragTool::onClick;
  using DragTool::onDrag;
  using DragTool::onRelease;

  void onClick(const CellPosition &pos) override {
    m_markerRow = pos.frame();
    m_targetCol = pos.layer();
    TXshColumn *column = currentXsheet()->getColumn(m_targetCol);
    if (!column) return;
    m_newLoop = m_oldLoop = column->getLoopWithRow(m_markerRow);
    m_onLoop  = m_oldLoop.first >= 0;
    refreshCellsArea();
  }

  void onDrag(const QMouseEvent *event) override {
    m_modifier    = event->modifiers();
    const int row = std::max(0, getViewer()->xyToPosition(event->pos()).frame());
    TXshColumn *column = currentXsheet()->getColumn(m_targetCol);
    if (row != m_markerRow && column && m_onLoop) {
      const int delta = row - m_markerRow;
      int other       = 0;
      if (m_modifier & Qt::ShiftModifier)
        other = delta;
      else if (m_modifier & Qt::AltModifier)
        other = -delta;
      const int s = m_newLoop.first + (m_isStart ? delta : other);
      const int e = m_newLoop.second + (m_isStart ? other : delta);
      if (s >= 0 && s < e && !overlapsOtherLoop(column, s, e)) {
        m_markerRow = row;
        replaceLoopOfColumn(column, m_newLoop, FrameLoop(s, e));
        m_newLoop = FrameLoop(s, e);
      }
    }
    refreshCellsArea();
  }

  void onRelease(const CellPosition &) override {
    if (m_newLoop == m_oldLoop) return;
    TUndoManager::manager()->add(
        new LoopFrameMarkerDragUndo(m_isStart, m_targetCol, m_oldLoop, m_newLoop));
    notifyXsheet();
    setSceneDirty();
  }
};

// Drags the current memo note to another cell or place inside its cell.
class NoteMoveTool final : public XsheetGUI::DragTool {
  TPointD m_startPos, m_delta;
  int m_startRow = 0, m_startCol = 0;
  int m_noteIndex = -1;

  static TPointD toPointD(const QPoint &p) { return TPointD(p.x(), p.y()); }

  void onChange(TPointD pos) {
    XsheetViewer *viewer = getViewer();
    TXsheet *xsh         = currentXsheet();
    const TPointD q      = pos - m_delta;
    const CellPosition cell = viewer->xyToPosition(q);
    const int col           = cell.layer();
    if (col < 0) return;
    if (!viewer->orientation()->isVerticalTimeline() &&
        (col == 0 || col >= xsh->getColumnCount()))
      return;
    const int row     = std::max(0, cell.frame());
    const TPointD p   = toPointD(viewer->positionToXY(CellPosition(row, col)));
    TXshNoteSet *notes = xsh->getNotes();
    notes->setNoteRow(m_noteIndex, row);
    notes->setNoteCol(m_noteIndex, col);
    notes->setNotePos(m_noteIndex, TPointD(std::max(0.0, q.x - p.x), std::max(0.0, q.y - p.y)));
  }

public:
  explicit NoteMoveTool(XsheetViewer *viewer) : DragTool(viewer) {}

  using DragTool::onClick;
  using DragTool::onDrag;
  using DragTool::onRelease;

  void onClick(const QMouseEvent *event) override {
    const TXshNoteSet *notes = currentXsheet()->getNotes();
    const int index          = getViewer()->getCurrentNoteIndex();
    if (index < 0 || index >= notes->getCount()) return;
    m_noteIndex = index;
    m_startPos  = notes->getNotePos(index);
    m_startRow  = notes->getNoteRow(index);
    m_startCol  = notes->getNoteCol(index);
    const TPointD p = toPointD(getViewer()->positionToXY(CellPosition(m_startRow, m_startCol)));
    m_delta         = toPointD(event->pos()) - (p + m_startPos);
  }

  void onDrag(const QMouseEvent *event) override {
    if (m_noteIndex < 0) return;
    onChange(toPointD(event->pos()));
    refreshCellsArea();
  }

  void onRelease(const QMouseEvent *event) override {
    if (m_noteIndex < 0) return;
    onChange(toPointD(event->pos()));
    const TXshNoteSet *notes = currentXsheet()->getNotes();
    const TPointD d          = notes->getNotePos(m_noteIndex) - m_startPos;
    if (d.x * d.x + d.y * d.y < 1e-16 && notes->getNoteRow(m_noteIndex) == m_startRow &&
        notes->getNoteCol(m_noteIndex) == m_startCol)
      return;
    refreshCellsArea();
    // The notes are saved with the scene: a moved one must not be lost silently.
    setSceneDirty();
  }
};

}  // namespace

namespace XsheetGUI {

DragTool *DragTool::makeNoteMoveTool(XsheetViewer *viewer) { return new NoteMoveTool(viewer); }
DragTool *DragTool::makeKeyOnionSkinMaskModifierTool(XsheetViewer *viewer, bool isFos) {
  return new OnionSkinMaskModifierTool(viewer, isFos);
}
DragTool *DragTool::makeCurrentFrameModifierTool(XsheetViewer *viewer) {
  return new CurrentFrameModifier(viewer);
}
DragTool *DragTool::makeNavigationTagDragTool(XsheetViewer *viewer) {
  return new NavigationTagDragTool(viewer);
}
DragTool *DragTool::makeLoopFrameMarkerMoverTool(XsheetViewer *viewer, bool isStart) {
  return new LoopFrameMarkerMoverTool(viewer, isStart);
}

}  // namespace XsheetGUI
