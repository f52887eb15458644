#include "xsheetdragtool.h"

#include "xsheetviewer.h"
#include "cellarea.h"

#include "cellkeyframeselection.h"
#include "cellselection.h"
#include "cellsmover.h"
#include "keyframemover.h"
#include "levelextender.h"
#include "preferences.h"
#include "tapp.h"
#include "tselectionhandle.h"
#include "tstageobject.h"
#include "tstageobjecttree.h"
#include "tundo.h"
#include "txsheet.h"
#include "txshsoundcolumn.h"

#include <QMouseEvent>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

// The rubber band over the cells: selects the rectangle from the pressed
// cell to the one under the mouse, with the keys in it when asked.
class XsheetSelectionDragTool final : public XsheetGUI::DragTool {
  int m_firstRow = 0, m_firstCol = 0;
  Qt::KeyboardModifiers m_modifier;
  bool m_keySelection = false;

public:
  explicit XsheetSelectionDragTool(XsheetViewer *viewer) : DragTool(viewer) {}

  using XsheetGUI::DragTool::onClick;
  using XsheetGUI::DragTool::onDrag;
  using XsheetGUI::DragTool::onRelease;

  void onClick(const QMouseEvent *event) override {
    XsheetViewer *viewer = getViewer();
    Preferences *prefs   = Preferences::instance();
    const bool dragBars  = prefs->getBoolValue(showDragBars);
    const bool frameOnClick = prefs->getBoolValue(moveCurrentFrameByClickCellArea);
    m_modifier          = event->modifiers();
    const CellPosition pos = viewer->xyToPosition(event->pos());
    const int row = pos.frame(), col = pos.layer();
    m_firstRow = row;
    m_firstCol = col;
    m_keySelection = (m_modifier & (dragBars ? Qt::ControlModifier : Qt::AltModifier)) != 0;
    const bool extend =
        (m_modifier & Qt::ShiftModifier) && (dragBars || !(m_modifier & Qt::ControlModifier));
    int r0 = 0, c0 = 0, r1 = -1, c1 = -1;
    if (extend) viewer->getCellSelection()->getSelectedCells(r0, c0, r1, c1);
    TCellKeyframeSelection *cellKeys = viewer->getCellKeyframeSelection();
    if (m_keySelection)
      cellKeys->makeCurrent();
    else
      viewer->getCellSelection()->makeCurrent();
    const bool blockPick =
        !dragBars && (m_modifier & Qt::ShiftModifier) && (m_modifier & Qt::ControlModifier);

    auto selectRect = [&](int ra, int ca, int rb, int cb) {
      if (m_keySelection)
        cellKeys->selectCellsKeyframes(ra, ca, rb, cb);
      else
        viewer->getCellSelection()->selectCells(ra, ca, rb, cb);
    };
    auto makeCurrent = [&]() {
      viewer->setCurrentColumn(col);
      if (frameOnClick) viewer->setCurrentRow(row);
    };

    if (extend) {
      if (r0 > r1 || c0 > c1) {
        selectRect(row, col, row, col);
        makeCurrent();
      } else {
        int nr0 = r0, nr1 = row, nc0 = c0, nc1 = col;
        if (std::abs(row - r0) < std::abs(row - r1))
          nr0 = row, nr1 = r1, m_firstRow = r1;
        else
          m_firstRow = r0;
        if (std::abs(col - c0) < std::abs(col - c1))
          nc0 = col, nc1 = c1, m_firstCol = c1;
        else
          m_firstCol = c0;
        selectRect(nr0, nc0, nr1, nc1);
      }
    } else if (blockPick) {
      makeCurrent();
      TXsheet *xsh = viewer->getXsheet();
      if (!xsh->getCell(row, col, true, true).isEmpty() || xsh->isImplicitCell(row, col)) {
        int cr0, cr1;
        xsh->getCellRange(col, cr0, cr1);
        auto stops = [&](int r) {
          const TXshCell cell = xsh->getCell(r, col, true, false);
          return cell.isEmpty() || cell.getFrameId().isStopFrame();
        };
        int top = std::max(row - 1, cr0);
        while (top > cr0 && !stops(top)) --top;
        int first = (top == cr0 && !stops(top)) ? cr0 : top + 1;
        if (first > row) first = row;
        int last = row;
        bool endsOnStop = false;
        for (int r = row; r <= cr1; ++r) {
          const TXshCell cell = xsh->getCell(r, col, true, false);
          if (cell.isEmpty()) {
            last = r - 1;
            break;
          }
          last = r;
          if (cell.getFrameId().isStopFrame()) {
            endsOnStop = true;
            break;
          }
        }
        last = std::max(last, row);
        if (m_keySelection) {
          TStageObject *object = xsh->getStageObjectTree()->getStageObject(
              viewer->getObjectId(col), false);
          int k0, k1;
          if (!endsOnStop && object && object->getKeyframeRange(k0, k1)) last = k1;
          cellKeys->selectCellsKeyframes(first, col, last, col);
        } else
          viewer->getCellSelection()->selectCells(first, col, last, col);
      }
    } else {
      makeCurrent();
      int sr0, sr1;
      TXsheet *xsh         = viewer->getXsheet();
      TXshColumn *column   = xsh->getColumn(col);
      TXshSoundColumn *snd = column ? column->getSoundColumn() : nullptr;
      if (m_keySelection)
        cellKeys->selectCellKeyframe(row, col);
      else if (!dragBars && snd && snd->getLevelRange(row, sr0, sr1))
        viewer->getCellSelection()->selectCells(sr0, col, sr1, col);
      else
        viewer->getCellSelection()->selectCell(row, col);
    }
    refreshCellsArea();
    refreshRowsArea();
  }

  void onDrag(const CellPosition &pos) override {
    XsheetViewer *viewer = getViewer();
    Preferences *prefs   = Preferences::instance();
    const int lowest     = prefs->getBoolValue(showXsheetCameraColumn) &&
                               prefs->getBoolValue(showKeyframesOnXsheetCellArea)
                               ? -1
                               : 0;
    const int col = pos.layer();
    if (col < lowest) return;
    if (!viewer->orientation()->isVerticalTimeline() &&
        col >= viewer->getXsheet()->getColumnCount())
      return;
    const int row = std::max(0, pos.frame());
    if (m_keySelection)
      viewer->getCellKeyframeSelection()->selectCellsKeyframes(m_firstRow, m_firstCol, row, col);
    else
      viewer->getCellSelection()->selectCells(m_firstRow, m_firstCol, row, col);
    refreshCellsArea();
    refreshRowsArea();
  }

  void onRelease(const QMouseEvent *) override {
    TApp::instance()->getCurrentSelection()->notifySelectionChanged();
    refreshRowsArea();
  }
};

// Moves a selected block of cells and the selected keys in it together. The
// key mover only follows: it selects nothing, and a block that carries keys
// stays in its own columns.
class CellKeyframeMoverTool final : public LevelMoverTool {
  std::unique_ptr<KeyframeMoverTool> m_keyframeMoverTool;

public:
  explicit CellKeyframeMoverTool(XsheetViewer *viewer)
      : LevelMoverTool(viewer), m_keyframeMoverTool(new KeyframeMoverTool(viewer, true)) {}

  using LevelMoverTool::onClick;
  using LevelMoverTool::onDrag;
  using LevelMoverTool::onRelease;

  void onClick(const QMouseEvent *e) override {
    LevelMoverTool::onClick(e);
    m_keyframeMoverTool->onClick(e);
  }

  void onDrag(const QMouseEvent *e) override {
    LevelMoverTool::onDrag(e);
    if (isValidPos()) m_keyframeMoverTool->onDrag(e);
  }

  bool canMove(const TPoint &pos) override {
    if (m_keyframeMoverTool->hasSelection() && !m_keyframeMoverTool->canMove(pos)) return false;
    return LevelMoverTool::canMove(pos);
  }

  void onRelease(const CellPosition &pos) override {
    // One undo step for the cells and the keys.
    TUndoManager::manager()->beginBlock();
    LevelMoverTool::onRelease(pos);
    m_keyframeMoverTool->onRelease(pos);
    TUndoManager::manager()->endBlock();
  }

  void drawCellsArea(QPainter &p) override {
    LevelMoverTool::drawCellsArea(p);
    m_keyframeMoverTool->drawCellsArea(p);
  }
};

}  // namespace

namespace XsheetGUI {

void DragTool::onClick(const QMouseEvent *event) {
  onClick(getViewer()->xyToPosition(event->pos()));
}

void DragTool::onDrag(const QMouseEvent *event) {
  onDrag(getViewer()->xyToPosition(event->pos()));
}

void DragTool::onRelease(const QMouseEvent *event) {
  onRelease(getViewer()->xyToPosition(event->pos()));
}

void DragTool::refreshCellsArea() {
  QWidget *w = getViewer()->getCellArea();
  if (w) w->update(w->visibleRegion());
}

void DragTool::refreshRowsArea() {
  if (QScrollArea *area = getViewer()->getRowScrollArea())
    if (QWidget *w = area->widget()) w->update(w->visibleRegion());
}

void DragTool::refreshColumnsArea() {
  if (QScrollArea *area = getViewer()->getColumnScrollArea())
    if (QWidget *w = area->widget()) w->update(w->visibleRegion());
}

DragTool *DragTool::makeSelectionTool(XsheetViewer *viewer) {
  return new XsheetSelectionDragTool(viewer);
}
DragTool *DragTool::makeLevelMoverTool(XsheetViewer *viewer) { return new LevelMoverTool(viewer); }
DragTool *DragTool::makeLevelExtenderTool(XsheetViewer *viewer, bool insert, bool invert) {
  return new LevelExtenderTool(viewer, insert, invert);
}
DragTool *DragTool::makeCellKeyframeMoverTool(XsheetViewer *viewer) {
  return new CellKeyframeMoverTool(viewer);
}

}  // namespace XsheetGUI
