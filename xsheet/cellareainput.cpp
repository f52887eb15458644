#include "cellarea.h"

#include "castitems.h"
#include "cellkeyframeselection.h"
#include "cellselection.h"
#include "cycleundo.h"
#include "keyframeselection.h"
#include "notearea.h"
#include "renamecellfield.h"
#include "xsheetdragtool.h"
#include "xsheetviewer.h"

#include "icongenerator.h"
#include "preferences.h"
#include "resourcedrop.h"
#include "tapp.h"
#include "tcolumnfx.h"
#include "tfx.h"
#include "tobjecthandle.h"
#include "tselectionhandle.h"
#include "tstageobject.h"
#include "tstageobjectid.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshcellcolumn.h"
#include "txshcolumn.h"
#include "txshnoteset.h"
#include "txshsimplelevel.h"
#include "txshsoundcolumn.h"
#include "txshsoundtextlevel.h"
#include "txshzeraryfxcolumn.h"
#include "toolcursor.h"

#include <QBuffer>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QToolTip>

namespace {

// True while Ctrl is held over the viewer; the smart-tab painting reads it.
bool cellAreaCtrlPressed = false;

QPoint cellAreaRounded(const QMouseEvent *event) { return event->localPos().toPoint(); }

// A rectangle moved back by the frame-zoom adjustment, or by half of it.
QRect cellAreaBack(const QRect &rect, const QPoint &adj) { return rect.translated(-adj); }
QRect cellAreaHalfBack(const QRect &rect, const QPoint &adj) {
  return rect.translated(qRound(-adj.x() * 0.5), qRound(-adj.y() * 0.5));
}
QRect cellAreaDown(const QRect &rect, int dy) { return rect.translated(0, dy); }

bool cellAreaPref(PreferencesItemId id) { return Preferences::instance()->getBoolValue(id); }
QString cellAreaLayout() {
  return Preferences::instance()->getStringValue(timelineLayoutPreference);
}

// Installs the tool and forwards the press; a gesture that is not built yet
// comes back null and the press is then ignored.
bool cellAreaStartTool(XsheetViewer *viewer, XsheetGUI::DragTool *tool, QMouseEvent *event) {
  if (!tool) return false;
  // A press whose release never arrived left its tool: drop it as a leave does.
  if (viewer->getDragTool()) viewer->dragToolLeave(nullptr);
  viewer->setDragTool(tool);
  viewer->dragToolClick(event);
  return true;
}

bool cellAreaRangeHasLevel(const TXsheet *xsh, int r0, int c0, int r1, int c1) {
  if (c0 == c1 && c0 < 0) return false;
  for (int c = c0; c <= c1; ++c)
    for (int r = r0; r <= r1; ++r)
      if (!xsh->getCell(r, c, false).isEmpty()) return true;
  return false;
}

// The picture of a drawing as a data URL, from the encoded PNG only.
QString cellAreaPngBase64(const QPixmap &pixmap) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  pixmap.save(&buffer, "PNG", 100);
  return QString::fromLatin1(png.toBase64());
}

}  // namespace

namespace XsheetGUI {

bool hasNonEmptyCell(TSelection *selection) {
  if (!selection || selection->isEmpty()) return false;
  TXsheet *xsh = TApp::instance()->getCurrentXsheet()->getXsheet();
  if (!xsh) return false;
  TCellSelection *cells = dynamic_cast<TCellSelection *>(selection);
  if (TCellKeyframeSelection *both = dynamic_cast<TCellKeyframeSelection *>(selection)) {
    for (const TKeyframeSelection::Position &key : both->getKeyframeSelection()->getSelection())
      if (key.second >= 0) return true;
    cells = both->getCellSelection();
  }
  if (!cells || cells->isEmpty()) return false;
  int r0, c0, r1, c1;
  cells->getSelectedCells(r0, c0, r1, c1);
  return cellAreaRangeHasLevel(xsh, r0, c0, r1, c1);
}

int noteIconAt(XsheetViewer *viewer, const QPoint &pos) {
  TXsheet *xsh = viewer->getXsheet();
  if (!xsh) return -1;
  TXshNoteSet *notes = xsh->getNotes();
  const QRect icon   = viewer->orientation()->rect(PredefinedRect::NOTE_ICON);
  for (int i = notes->getCount() - 1; i >= 0; --i) {
    const QPoint xy =
        viewer->positionToXY(CellPosition(notes->getNoteRow(i), notes->getNoteCol(i)));
    const TPointD offset = notes->getNotePos(i);
    if (icon.translated(xy + QPoint(int(offset.x), int(offset.y))).contains(pos)) return i;
  }
  return -1;
}

void CellArea::initInput() {
  m_renameCell = new RenameCellField(this, m_viewer);
  m_renameCell->hide();
  setAcceptDrops(true);
  setMouseTracking(true);
}

void CellArea::updateCursor() {
  setToolCursor(this, m_viewer->isPanningArmed() ? ToolCursor::PanCursor
                                                 : ToolCursor::CURSOR_ARROW);
}

void CellArea::onControlPressed(bool pressed) {
  cellAreaCtrlPressed = pressed;
  update();
}

bool CellArea::isControlPressed() { return cellAreaCtrlPressed; }

void CellArea::showRenameField(int row, int col, bool multiColumnSelected) {
  m_renameCell->showInRowCol(row, col, multiColumnSelected);
}

void CellArea::hideRenameField() { m_renameCell->hide(); }

namespace {

// The stage object of a column (the current camera for the camera column).
TStageObject *cellAreaObject(XsheetViewer *viewer, int col) {
  TXsheet *xsh = viewer->getXsheet();
  return xsh ? xsh->getStageObject(viewer->getObjectId(col)) : nullptr;
}

// A keyframe frame for the press, double-click and key-area test.
bool cellAreaIsKeyframeFrame(TStageObject *object, int row, int &k0, int &k1) {
  if (!object || !object->getKeyframeRange(k0, k1) || row > k1 + 1) return false;
  return k0 < k1 ? row >= k0 : row == k0;
}

// The loop-icon rectangle of a cell, with the timeline's nudges.
QRect cellAreaLoopIconRect(XsheetViewer *viewer, int col, int k1) {
  const Orientation *o = viewer->orientation();
  const bool camera    = col < 0;
  QRect rect = o->rect(camera ? PredefinedRect::CAMERA_LOOP_ICON : PredefinedRect::LOOP_ICON);
  if (o->isVerticalTimeline() || cellAreaPref(showDragBars)) return rect;
  const bool noDragMinimum = cellAreaLayout() == "NoDragMinimum";
  rect = cellAreaDown(rect, camera ? (noDragMinimum ? 5 : 4) : (noDragMinimum ? 2 : 1));
  if (cellAreaLayout() != "Roomy") {
    TCellSelection *selection = viewer->getCellSelection();
    int r0, c0, r1, c1;
    selection->getSelectedCells(r0, c0, r1, c1);
    if (!selection->isEmpty() && c0 == col && r1 == k1) rect.translate(10, 0);
  }
  return rect;
}

// The key icon area (KEYFRAME_AREA) with the timeline's nudge.
QRect cellAreaKeyArea(const Orientation *o, bool camera) {
  QRect rect = o->rect(PredefinedRect::KEYFRAME_AREA);
  if (o->isVerticalTimeline() || cellAreaPref(showDragBars)) return rect;
  const bool noDragMinimum = cellAreaLayout() == "NoDragMinimum";
  if (camera) return cellAreaDown(rect, noDragMinimum ? 2 : 1);
  return noDragMinimum ? rect : cellAreaDown(rect, -1);
}

QRect cellAreaEaseNudge(const Orientation *o, const QRect &rect, bool camera) {
  if (o->isVerticalTimeline() || cellAreaPref(showDragBars)) return rect;
  const bool noDragMinimum = cellAreaLayout() == "NoDragMinimum";
  if (camera) return cellAreaDown(rect, noDragMinimum ? 5 : 4);
  return noDragMinimum ? rect : cellAreaDown(rect, -1);
}

QRect cellAreaFrameMarkerArea(const Orientation *o, bool camera) {
  QRect rect               = o->rect(PredefinedRect::FRAME_MARKER_AREA);
  if (o->isVerticalTimeline()) return rect;
  const bool noDragMinimum = cellAreaLayout() == "NoDragMinimum";
  if (!cellAreaPref(showDragBars)) return cellAreaDown(rect, noDragMinimum ? 2 : 1);
  if (camera) return cellAreaDown(rect, noDragMinimum ? -2 : -3);
  return noDragMinimum ? cellAreaDown(rect, 1) : rect;
}

// Widening of the sound edit handles: only their top-left corner moves.
QRect cellAreaWidenSoundEdit(const Orientation *o, QRect rect) {
  if (cellAreaPref(showDragBars)) return rect;
  const QRect drag = o->rect(PredefinedRect::DRAG_AREA);
  if (o->isVerticalTimeline())
    rect.setLeft(rect.left() - drag.width());
  else
    rect.setTop(rect.top() - drag.height());
  return rect;
}

bool cellAreaSoundEditHit(XsheetViewer *viewer, TXshSoundColumn *sound, int row,
                          const QPoint &mouseInCell) {
  int r0, r1;
  if (!sound || !sound->getLevelRange(row, r0, r1)) return false;
  const Orientation *o = viewer->orientation();
  if (row == r0 &&
      cellAreaWidenSoundEdit(o, o->rect(PredefinedRect::BEGIN_SOUND_EDIT)).contains(mouseInCell))
    return true;
  return row == r1 &&
         cellAreaBack(cellAreaWidenSoundEdit(o, o->rect(PredefinedRect::END_SOUND_EDIT)),
                      viewer->getFrameZoomAdjustment())
             .contains(mouseInCell);
}

}  // namespace

bool CellArea::isKeyFrameArea(int col, int row, QPoint mouseInCell, bool withFrameLine) {
  if (!cellAreaPref(showKeyframesOnXsheetCellArea) || !m_viewer->getXsheet()) return false;
  TStageObject *object = cellAreaObject(m_viewer, col);
  int k0, k1;
  if (!cellAreaIsKeyframeFrame(object, row, k0, k1)) return false;
  const Orientation *o = m_viewer->orientation();
  const bool camera    = col < 0;
  if (o->isVerticalTimeline())
    return o->rect(camera ? PredefinedRect::CAMERA_CELL : PredefinedRect::KEYFRAME_AREA)
               .contains(mouseInCell) &&
           row <= k1;

  const QPoint adj   = m_viewer->getFrameZoomAdjustment();
  const QRect keyArea = cellAreaKeyArea(o, camera);
  if (object->isKeyframe(row) && cellAreaHalfBack(keyArea, adj).contains(mouseInCell) &&
      row <= k1)
    return true;

  const QRect easeArea = cellAreaEaseNudge(
      o,
      cellAreaHalfBack(o->rect(camera ? PredefinedRect::CAMERA_KEY_ICON : PredefinedRect::KEY_ICON),
                       adj),
      camera);
  int r0, r1, rh0, rh1;
  double e0, e1;
  if (object->getKeyframeSpan(row, r0, e0, r1, e1) && getEaseHandles(r0, r1, e0, e1, rh0, rh1) &&
      (row == rh0 || row == rh1) && easeArea.contains(mouseInCell))
    return true;

  if (withFrameLine) {
    QRect line = m_viewer->getFrameZoomFactor() > 50 ? cellAreaFrameMarkerArea(o, camera) : keyArea;
    if (k0 < row) line.setLeft(0);
    if (row < k1) line.setRight(o->cellWidth());
    if (cellAreaHalfBack(line, adj).contains(mouseInCell) && row <= k1) return true;
  }
  return false;
}

bool CellArea::isOverLoopFrameMarker(int row, int col, QPoint mouseInCell, QPoint frameAdj) {
  if (col < 0) return false;
  TXshColumn *column = m_viewer->getXsheet()->getColumn(col);
  if (!column || column->isEmpty() || !column->hasLoops()) return false;
  const Orientation *o = m_viewer->orientation();
  for (const auto &loop : column->getLoops()) {
    if (row == loop.first) {
      if (o->rect(PredefinedRect::LOOP_START_MARKER_AREA).contains(mouseInCell)) return true;
    } else if (row == loop.second) {
      if (cellAreaBack(o->rect(PredefinedRect::LOOP_END_MARKER_AREA), frameAdj)
              .contains(mouseInCell))
        return true;
    }
  }
  return false;
}

void CellArea::updateKeyHighlight(int row, int col) {
  if (!cellAreaPref(showKeyframesOnXsheetCellArea)) return;
  TStageObject *object = cellAreaObject(m_viewer, col);
  int k0, k1;
  if (!object || !object->getKeyframeRange(k0, k1) || row < k0 || row > k1 + 1) return;
  const bool dragging = getDragTool() != nullptr;
  if (object->isKeyframe(row)) {
    if (!dragging || m_dragKeyframe) m_keyHighlight = QPoint(row, col);
    return;
  }
  int r0, r1, rh0, rh1;
  double e0, e1;
  if (!object->getKeyframeSpan(row, r0, e0, r1, e1) || !getEaseHandles(r0, r1, e0, e1, rh0, rh1))
    return;
  const bool hit = dragging ? (m_dragBeginEase && row == rh0) || (m_dragEndEase && row == rh1)
                            : row == rh0 || row == rh1;
  if (hit) m_keyHighlight = QPoint(row, col);
}

void CellArea::mousePressEvent(QMouseEvent *event) {
  m_viewer->setQtModifiers(event->modifiers());
  m_isMousePressed = true;
  const QPoint pos = cellAreaRounded(event);

  if (event->button() == Qt::MiddleButton || m_viewer->isPanningArmed()) {
    m_pos       = pos;
    m_isPanning = true;
    event->accept();
    update();
    return;
  }
  if (event->button() != Qt::LeftButton) {
    event->accept();
    update();
    return;
  }

  TXsheet *xsh              = m_viewer->getXsheet();
  const Orientation *o      = m_viewer->orientation();
  const CellPosition cellPos = m_viewer->xyToPosition(pos);
  const int row = cellPos.frame(), col = cellPos.layer();
  const QPoint mouseInCell = pos - m_viewer->positionToXY(cellPos);
  const QPoint adj         = m_viewer->getFrameZoomAdjustment();
  auto done                = [&]() {
    event->accept();
    update();
  };

  const int note = noteIconAt(m_viewer, pos);
  if (note >= 0) {
    DragTool *tool = DragTool::makeNoteMoveTool(m_viewer);
    if (tool) {
      m_viewer->setCurrentNoteIndex(note);
      cellAreaStartTool(m_viewer, tool, event);
    }
    done();
    return;
  }
  if (m_viewer->getCurrentNoteIndex() >= 0) m_viewer->setCurrentNoteIndex(-1);

  TObjectHandle *objectHandle = TApp::instance()->getCurrentObject();
  if (objectHandle->isSpline()) objectHandle->setIsSpline(false, false);
  m_dragKeyframe = m_dragBeginEase = m_dragEndEase = false;

  TXshColumn *column = col >= 0 ? xsh->getColumn(col) : nullptr;
  TStageObject *object = cellAreaObject(m_viewer, col);
  int k0, k1;
  if (cellAreaPref(showKeyframesOnXsheetCellArea) &&
      cellAreaIsKeyframeFrame(object, row, k0, k1)) {
    if (isKeyFrameArea(col, row, mouseInCell, false)) {
      if (object->isKeyframe(row)) {
        if (DragTool *tool = DragTool::makeKeyframeMoverTool(m_viewer)) {
          m_viewer->setCurrentRow(row);
          m_dragKeyframe = true;
          cellAreaStartTool(m_viewer, tool, event);
        }
        done();
        return;
      }
      int r0, r1, rh0, rh1;
      double e0, e1;
      if (object->getKeyframeSpan(row, r0, e0, r1, e1) &&
          getEaseHandles(r0, r1, e0, e1, rh0, rh1) && (row == rh0 || row == rh1)) {
        const bool begin = row == rh0;
        DragTool *tool = DragTool::makeKeyFrameHandleMoverTool(m_viewer, begin, begin ? r0 : r1);
        if (tool) {
          (begin ? m_dragBeginEase : m_dragEndEase) = true;
          cellAreaStartTool(m_viewer, tool, event);
        }
        done();
        return;
      }
    } else if (row == k1 + 1 && cellAreaLoopIconRect(m_viewer, col, k1).contains(mouseInCell)) {
      // The record switches the cycle both ways: running its undo is the toggle.
      CycleUndo *undo = new CycleUndo(object, this);
      undo->undo();
      TUndoManager::manager()->add(undo);
      m_viewer->dragToolClick(event);
      done();
      return;
    }
  }

  if (column && column->hasLoops()) {
    for (const auto &loop : column->getLoops()) {
      if (row != loop.first && row != loop.second) continue;
      const bool isStart = row == loop.first;
      const QRect marker =
          isStart ? o->rect(PredefinedRect::LOOP_START_MARKER_AREA)
                  : cellAreaBack(o->rect(PredefinedRect::LOOP_END_MARKER_AREA), adj);
      if (marker.contains(mouseInCell)) {
        cellAreaStartTool(m_viewer, DragTool::makeLoopFrameMarkerMoverTool(m_viewer, isStart),
                          event);
        done();
        return;
      }
      break;
    }
  }

  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  const bool inLowerTab = m_levelExtenderRect.contains(pos);
  if (inLowerTab || (ctrl && m_upperLevelExtenderRect.contains(pos))) {
    m_viewer->getKeyframeSelection()->selectNone();
    DragTool *tool = inLowerTab ? DragTool::makeLevelExtenderTool(m_viewer, !ctrl, false)
                                : DragTool::makeLevelExtenderTool(m_viewer, false, true);
    cellAreaStartTool(m_viewer, tool, event);
    done();
    return;
  }

  const bool dragBars = cellAreaPref(showDragBars);
  TXshSoundColumn *sound = column ? column->getSoundColumn() : nullptr;
  const bool dragBarHit =
      dragBars && col >= 0 && cellAreaBack(o->rect(PredefinedRect::DRAG_AREA), adj).contains(mouseInCell);
  const bool scrubHit =
      sound && cellAreaBack(o->rect(PredefinedRect::PREVIEW_TRACK), adj).contains(mouseInCell);
  const bool soundEditHit = cellAreaSoundEditHit(m_viewer, sound, row, mouseInCell);
  const TXshCell cell     = xsh->getCell(row, col);
  const bool emptyOrHeld  = cell.isEmpty() || xsh->isImplicitCell(row, col);
  const bool groupModifier =
      event->modifiers() & (dragBars ? Qt::ControlModifier : Qt::AltModifier);

  TCellSelection *cellSelection = m_viewer->getCellSelection();
  bool moveCells = false;
  if (dragBars) {
    moveCells = dragBarHit;
  } else if (!scrubHit && !soundEditHit) {
    const bool selected = cellSelection->isCellSelected(row, col);
    const bool content  = hasNonEmptyCell(cellSelection) ||
                         hasNonEmptyCell(m_viewer->getCellKeyframeSelection());
    const bool shiftOrCtrl = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    if (!emptyOrHeld && !selected) {
      // The selection tool's click selects the cell first.
      cellAreaStartTool(m_viewer, DragTool::makeSelectionTool(m_viewer), event);
      m_viewer->dragToolRelease(event);
      if (shiftOrCtrl) {
        m_viewer->getKeyframeSelection()->selectNone();
        m_viewer->setDragTool(DragTool::makeSelectionTool(m_viewer));
      } else
        moveCells = true;
    } else if (content) {
      m_viewer->dragToolRelease(event);
      moveCells = selected;
    } else if (selected) {
      cellAreaStartTool(m_viewer, DragTool::makeSelectionTool(m_viewer), event);
      m_viewer->dragToolRelease(event);
      m_viewer->getKeyframeSelection()->selectNone();
      m_viewer->setDragTool(DragTool::makeSelectionTool(m_viewer));
    } else {
      m_viewer->dragToolRelease(event);
    }
  }

  if (moveCells) {
    int r0, r1;
    TXshCellColumn *cellColumn = column ? column->getCellColumn() : nullptr;
    if (cellColumn && !cellSelection->isCellSelected(row, col) &&
        cellColumn->getLevelRange(row, r0, r1)) {
      TSelectionHandle *selectionHandle = TApp::instance()->getCurrentSelection();
      if (groupModifier) {
        TCellKeyframeSelection *both = m_viewer->getCellKeyframeSelection();
        both->makeCurrent();
        both->selectCellsKeyframes(r0, col, r1, col);
      } else {
        m_viewer->getKeyframeSelection()->selectNone();
        cellSelection->makeCurrent();
        cellSelection->selectCells(r0, col, r1, col);
      }
      selectionHandle->notifySelectionChanged();
    }
    const bool withKeys = dynamic_cast<TCellKeyframeSelection *>(
                              TApp::instance()->getCurrentSelection()->getSelection()) != nullptr;
    cellAreaStartTool(m_viewer,
                      withKeys ? DragTool::makeCellKeyframeMoverTool(m_viewer)
                               : DragTool::makeLevelMoverTool(m_viewer),
                      event);
    done();
    return;
  }

  if (!m_viewer->getDragTool()) {
    m_viewer->getKeyframeSelection()->selectNone();
    DragTool *tool = nullptr;
    if (scrubHit)
      tool = DragTool::makeSoundScrubTool(m_viewer, sound);
    else if (soundEditHit)
      tool = DragTool::makeSoundLevelModifierTool(m_viewer);
    else
      tool = DragTool::makeSelectionTool(m_viewer);
    m_viewer->setDragTool(tool);
  }
  m_viewer->dragToolClick(event);
  done();
}

void CellArea::mouseMoveEvent(QMouseEvent *event) {
  m_viewer->setQtModifiers(event->modifiers());
  updateCursor();
  const QPoint pos = cellAreaRounded(event);
  if (m_isPanning) {
    m_viewer->scroll(m_pos - pos);
    return;
  }

  const QRect visible = visibleRegion().boundingRect();
  if ((event->buttons() & Qt::LeftButton) && !visible.contains(pos))
    m_viewer->setAutoPanSpeed(visible, pos);
  else
    m_viewer->setAutoPanSpeed(QPoint(0, 0));

  const CellPosition oldCell = m_viewer->xyToPosition(m_pos);
  const CellPosition cellPos = m_viewer->xyToPosition(pos);
  m_pos                      = pos;
  const int row = cellPos.frame(), col = cellPos.layer();
  if (QToolTip::isVisible() &&
      (oldCell.frame() != row || oldCell.layer() != col))
    QToolTip::showText(QPoint(), QString());

  if (DragTool *tool = getDragTool()) {
    tool->onDrag(event);
    if (m_keyHighlight != QPoint(-1, -1)) updateKeyHighlight(row, m_keyHighlight.y());
    return;
  }

  const bool highlighted = m_keyHighlight != QPoint(-1, -1) ||
                           m_loopFrameMarkerHighlight != QPoint(-1, -1);
  m_keyHighlight = m_loopFrameMarkerHighlight = QPoint(-1, -1);
  m_tooltip.clear();
  m_tooltipCell = TXshCell();

  TXsheet *xsh             = m_viewer->getXsheet();
  const Orientation *o     = m_viewer->orientation();
  const QPoint mouseInCell = pos - m_viewer->positionToXY(cellPos);
  const QPoint adj         = m_viewer->getFrameZoomAdjustment();
  TStageObject *object     = cellAreaObject(m_viewer, col);
  int k0, k1;
  if (cellAreaPref(showKeyframesOnXsheetCellArea) && object &&
      object->getKeyframeRange(k0, k1) && k0 <= row && row <= k1 + 1) {
    if (isKeyFrameArea(col, row, mouseInCell, false)) {
      int r0, r1, rh0, rh1;
      double e0, e1;
      if (object->isKeyframe(row))
        m_tooltip = tr("Click to select keyframe, drag to move it");
      else if (object->getKeyframeSpan(row, r0, e0, r1, e1) &&
               getEaseHandles(r0, r1, e0, e1, rh0, rh1)) {
        if (row == rh0)
          m_tooltip = tr("Click and drag to set the acceleration range");
        else if (row == rh1)
          m_tooltip = tr("Click and drag to set the deceleration range");
      }
      updateKeyHighlight(row, col);
      update();
      return;
    }
    if (row == k1 + 1 && cellAreaLoopIconRect(m_viewer, col, k1).contains(mouseInCell))
      m_tooltip = tr("Set the cycle of previous keyframes");
  }

  if (m_tooltip.isEmpty()) {
    if (isOverLoopFrameMarker(row, col, mouseInCell, adj)) {
      m_loopFrameMarkerHighlight = QPoint(row, col);
      update();
      return;
    }
    TXshColumn *column  = col >= 0 ? xsh->getColumn(col) : nullptr;
    const TXshCell cell = xsh->getCell(row, col);
    if (!cell.isEmpty() && cellAreaPref(showDragBars) &&
        cellAreaBack(o->rect(PredefinedRect::DRAG_AREA), adj).contains(mouseInCell)) {
      m_tooltip = tr("Click and drag to move the selection");
    } else if (column && column->getZeraryFxColumn()) {
      TZeraryColumnFx *columnFx = column->getZeraryFxColumn()->getZeraryColumnFx();
      TFx *fx = columnFx ? columnFx->getZeraryFx() : nullptr;
      if (fx) m_tooltip = QString::fromStdWString(fx->getName());
    } else if (TXshSoundColumn *sound = column ? column->getSoundColumn() : nullptr) {
      if (cellAreaBack(o->rect(PredefinedRect::PREVIEW_TRACK), adj).contains(mouseInCell))
        m_tooltip = tr("Click and drag to play");
      else if (m_levelExtenderRect.contains(pos))
        m_tooltip = tr("Click and drag to repeat selected cells");
      else if (cellAreaSoundEditHit(m_viewer, sound, row, mouseInCell))
        setCursor(o->isVerticalTimeline() ? Qt::SplitVCursor : Qt::SplitHCursor);
    } else if (!cell.isEmpty() && mouseInCell.x() < o->cellWidth() - adj.x()) {
      const TFrameId fid      = cell.getFrameId();
      const QString levelName = QString::fromStdWString(cell.m_level->getName());
      if (column && column->getSoundTextColumn()) {
        m_tooltip = QString::number(fid.getNumber() - 1);
      } else {
        if (Preferences::instance()->isShowFrameNumberWithLettersEnabled()) {
          m_tooltip = fid.getNumber() == TFrameId::EMPTY_FRAME ||
                              fid.getNumber() == TFrameId::NO_FRAME
                          ? levelName
                          : levelName + " " + m_viewer->getFrameNumberWithLetters(fid.getNumber());
        } else {
          const QString frame =
              (fid.getNumber() >= 0 ? QString::number(fid.getNumber()) : QString()) +
              fid.getLetter();
          m_tooltip = frame.isEmpty() ? levelName : levelName + " " + frame;
        }
        if (cellAreaPref(showImagesInCellTooltip) && cell.getSimpleLevel() &&
            !fid.isStopFrame())
          m_tooltipCell = cell;
      }
    } else if (m_levelExtenderRect.contains(pos)) {
      m_tooltip = tr("Click and drag to repeat selected cells");
    }
  }
  if (highlighted) update();
}

void CellArea::mouseReleaseEvent(QMouseEvent *event) {
  m_viewer->setQtModifiers(Qt::NoModifier);
  m_isMousePressed = false;
  m_viewer->setAutoPanSpeed(QPoint(0, 0));
  m_isPanning = false;
  m_viewer->dragToolRelease(event);
  m_dragKeyframe = m_dragBeginEase = m_dragEndEase = false;
}

void CellArea::mouseDoubleClickEvent(QMouseEvent *event) {
  const QPoint pos           = cellAreaRounded(event);
  const CellPosition cellPos = m_viewer->xyToPosition(pos);
  const int row = cellPos.frame(), col = cellPos.layer();
  TXsheet *xsh       = m_viewer->getXsheet();
  TXshColumn *column = col >= 0 ? xsh->getColumn(col) : nullptr;
  if (column && (column->getSoundColumn() || column->getFolderColumn())) return;

  const int note = noteIconAt(m_viewer, pos);
  if (note >= 0) {
    m_viewer->setCurrentNoteIndex(note);
    if (note < m_viewer->getNotesWidget().size()) m_viewer->getNotesWidget()[note]->openNotePopup();
    return;
  }

  TApp::instance()->getCurrentObject()->setObjectId(m_viewer->getObjectId(col));
  m_dragKeyframe = m_dragBeginEase = m_dragEndEase = false;

  TStageObject *object = cellAreaObject(m_viewer, col);
  int k0, k1;
  const QPoint mouseInCell = pos - m_viewer->positionToXY(cellPos);
  if (cellAreaPref(showKeyframesOnXsheetCellArea) && object && object->getKeyframeRange(k0, k1) &&
      k0 <= row && row <= k1 + 1 && isKeyFrameArea(col, row, mouseInCell, false) &&
      object->isKeyframe(row)) {
    if (DragTool *tool = DragTool::makeKeyframeMoverTool(m_viewer)) {
      m_viewer->setCurrentRow(row);
      m_dragKeyframe = true;
      cellAreaStartTool(m_viewer, tool, event);
    }
    event->accept();
    update();
    return;
  }
  if (col < 0) return;

  if (Preferences::instance()->getIntValue(NumberingSystem) == 1 &&
      xsh->getCell(row, col).isEmpty() && !(column && column->getSoundTextColumn()))
    return;

  TCellSelection *selection = m_viewer->getCellSelection();
  int r0, c0, r1, c1;
  selection->getSelectedCells(r0, c0, r1, c1);
  m_renameCell->showInRowCol(row, col, !selection->isEmpty() && c1 > c0);
}

bool CellArea::event(QEvent *event) {
  if (event->type() == QEvent::ToolTip) {
    if (m_tooltip.isEmpty()) {
      QToolTip::hideText();
      return true;
    }
    if (m_tooltipCell.isEmpty()) {
      QToolTip::showText(mapToGlobal(m_pos), m_tooltip);
      return true;
    }
    const QPixmap icon = IconGenerator::instance()->getIcon(m_tooltipCell.m_level.getPointer(),
                                                            m_tooltipCell.getFrameId());
    if (icon.isNull()) {
      if (!m_timer) {
        m_timer = new QTimer(this);
        m_timer->setSingleShot(true);
        connect(m_timer, &QTimer::timeout, this, &CellArea::onDelayToolTip);
      }
      m_timer->start(50);
    } else
      onDelayToolTip();
    return true;
  }
  if (event->type() == QEvent::WindowDeactivate && m_isMousePressed) {
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(m_pos), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    mouseReleaseEvent(&release);
  }
  return QWidget::event(event);
}

void CellArea::onDelayToolTip() {
  if (m_timer) m_timer->stop();
  if (m_tooltipCell.isEmpty()) return;
  const QPixmap icon = IconGenerator::instance()->getIcon(m_tooltipCell.m_level.getPointer(),
                                                          m_tooltipCell.getFrameId());
  // The level name is text, not markup; only the encoded picture goes in the URL.
  const QString html = QString("<div class='imgtooltip'>  <img src='data:image/png;base64, %1'>  "
                               "<div align='right'>%2</div></div>")
                           .arg(cellAreaPngBase64(icon), m_tooltip.toHtmlEscaped());
  QToolTip::showText(mapToGlobal(m_pos), html);
}

void CellArea::dragEnterEvent(QDragEnterEvent *e) {
  const QMimeData *data = e->mimeData();
  const bool resources  = acceptResourceOrFolderDrop(data->urls());
  if (!resources && !data->hasFormat(CastItems::getMimeFormat()) &&
      !data->hasFormat("application/vnd.kravo.drawings"))
    return;
  // Nothing is accepted until the tool that performs drops exists.
  DragTool *tool = DragTool::makeDragAndDropDataTool(m_viewer);
  if (!tool) return;
  m_viewer->setDragTool(tool);
  if (resources) {
    e->setDropAction(Qt::CopyAction);
    m_viewer->dragToolClick(e);
    e->accept();
  } else {
    m_viewer->dragToolClick(e);
    e->acceptProposedAction();
  }
}

void CellArea::dragMoveEvent(QDragMoveEvent *e) {
  if (!getDragTool()) return;
  if (acceptResourceOrFolderDrop(e->mimeData()->urls())) {
    e->setDropAction(Qt::CopyAction);
    m_viewer->dragToolDrag(e);
    e->accept();
  } else {
    m_viewer->dragToolDrag(e);
    e->acceptProposedAction();
  }
}

void CellArea::dragLeaveEvent(QDragLeaveEvent *e) {
  if (getDragTool()) m_viewer->dragToolLeave(e);
}

void CellArea::dropEvent(QDropEvent *e) {
  if (!getDragTool()) return;
  m_viewer->dragToolRelease(e);
  if (e->source() == this) {
    e->setDropAction(Qt::MoveAction);
    e->accept();
  } else if (acceptResourceOrFolderDrop(e->mimeData()->urls())) {
    e->setDropAction(Qt::CopyAction);
    e->accept();
  } else
    e->acceptProposedAction();
}

}  // namespace XsheetGUI
