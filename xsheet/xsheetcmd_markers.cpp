#include "xsheetcmd.h"

// Play-range markers and navigation tags.

#include "cellcommandcontext.h"
#include "navtageditorpopup.h"
#include "playrange.h"
#include "xshrowviewer.h"
#include "xsheetviewer.h"

#include "commandmanager.h"
#include "kravoscene.h"
#include "navigationtags.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "txsheet.h"

#include <QApplication>

namespace {

XsheetViewer *markersViewer() { return app()->getCurrentXsheetViewer(); }

// Every viewer's frame ruler, which its viewer's own repaint leaves alone: a
// room may show the sheet in an xsheet and a timeline, and only one is current.
void markersRepaint() {
  if (XsheetViewer *viewer = markersViewer()) viewer->update();
  for (QWidget *window : QApplication::topLevelWidgets()) {
    if (XsheetViewer *viewer = qobject_cast<XsheetViewer *>(window)) viewer->updateRows();
    for (XsheetViewer *viewer : window->findChildren<XsheetViewer *>()) viewer->updateRows();
  }
}

int markersCurrentFrame() { return app()->getCurrentFrame()->getFrame(); }

// The row the frame ruler's menu was opened on, else the current frame.
int markersTagRow() {
  XsheetViewer *viewer = markersViewer();
  if (viewer && viewer->getRowArea()) {
    const int row = viewer->getRowArea()->getContextMenuRow();
    if (row >= 0) return row;
  }
  return markersCurrentFrame();
}

}  // namespace

// Play range ------------------------------------------------------------------

class SetStartMarker final : public MenuItemHandler {
public:
  SetStartMarker() : MenuItemHandler("MI_SetStartMarker") {}
  void execute() override {
    int r0, r1, step;
    XsheetGUI::getPlayRange(r0, r1, step);
    if (r0 > r1) {
      r0 = 0;
      r1 = currentScene()->getFrameCount() - 1;
      if (r1 <= 0) r1 = 1;
    }
    const int frame = markersCurrentFrame();
    r0              = frame;
    if (frame > r1) r1 = frame;
    XsheetGUI::setPlayRange(r0, r1, step, true);
    markersRepaint();
  }
};

class SetStopMarker final : public MenuItemHandler {
public:
  SetStopMarker() : MenuItemHandler("MI_SetStopMarker") {}
  void execute() override {
    int r0, r1, step;
    XsheetGUI::getPlayRange(r0, r1, step);
    if (r0 > r1) r0 = 0;
    const int frame = markersCurrentFrame();
    int end;
    if (frame < r0) {
      r0 = end = frame;
    } else {
      // The end stays a whole number of steps from the start.
      end = step > 0 ? frame - (frame - r0) % step : r0;
    }
    XsheetGUI::setPlayRange(r0, end, step, true);
    markersRepaint();
  }
};

class ClearMarkers final : public MenuItemHandler {
public:
  ClearMarkers() : MenuItemHandler("MI_ClearMarkers") {}
  void execute() override {
    int r0, r1, step;
    XsheetGUI::getPlayRange(r0, r1, step);
    XsheetGUI::setPlayRange(0, -1, step, true);
    markersRepaint();
  }
};

class PreviewThis final : public MenuItemHandler {
public:
  PreviewThis() : MenuItemHandler("MI_PreviewThis") {}
  void execute() override {
    int r0, r1, step;
    XsheetGUI::getPlayRange(r0, r1, step);
    const int frame = markersCurrentFrame();
    XsheetGUI::setPlayRange(frame, frame, step, true);
    markersRepaint();
  }
};

class PreviewSelected final : public MenuItemHandler {
public:
  PreviewSelected() : MenuItemHandler("MI_PreviewSelected") {}
  void execute() override {
    TCellSelection *selection = currentCellSelection();
    if (!selection) return;
    int r0, c0, r1, c1;
    selection->getSelectedCells(r0, c0, r1, c1);
    int oldR0, oldR1, step;
    XsheetGUI::getPlayRange(oldR0, oldR1, step);
    XsheetGUI::setPlayRange(r0, r1, step, true);
    markersRepaint();
  }
};

class SetAutoMarkers final : public MenuItemHandler {
public:
  enum Direction { up = 0, down = 1 };

  SetAutoMarkers() : MenuItemHandler("MI_SetAutoMarkers") {}

  static bool isExposed(const TXshCell &cell) {
    return !cell.isEmpty() && !cell.m_frameId.isStopFrame();
  }

  // Where the block of exposed cells through (row, column) ends going that
  // way. Going down, lastRow bounds the walk: past the last stored cell an
  // implicit hold still looks exposed.
  static int getNonEmptyCell(int row, int column, int lastRow, Direction direction) {
    TXsheet *xsh = currentXsheet();
    int pos      = row;
    if (direction == up) {
      while (isExposed(xsh->getCell(pos, column, true, true))) --pos;
      return pos + 1;
    }
    TXshCell cell = xsh->getCell(pos, column, true, true);
    while (isExposed(cell) && pos <= lastRow) cell = xsh->getCell(++pos, column, true, true);
    if (pos > lastRow) {
      if (!cell.isEmpty() && cell.m_frameId.isStopFrame()) return lastRow - 1;
      if (row >= lastRow && xsh->isImplicitCell(pos, column)) return row;
    }
    return pos - 1;
  }

  void execute() override {
    TXsheet *xsh    = currentXsheet();
    const int col   = app()->getCurrentColumn()->getColumnIndex();
    const int row   = markersCurrentFrame();
    if (!xsh || !isExposed(xsh->getCell(row, col, true, true))) return;
    int cr0, cr1;
    xsh->getCellRange(col, cr0, cr1);
    const int start = getNonEmptyCell(row, col, cr0, up);
    const int end   = getNonEmptyCell(row, col, cr1, down);
    int r0, r1, step;
    XsheetGUI::getPlayRange(r0, r1, step);
    XsheetGUI::setPlayRange(start, end, step, true);
    markersRepaint();
  }
};

// Navigation tags ---------------------------------------------------------------
// Tag edits keep no history, but they are saved with the scene: each marks it
// modified.

class ToggleTaggedFrame final : public MenuItemHandler {
public:
  ToggleTaggedFrame() : MenuItemHandler("MI_ToggleTaggedFrame") {}
  void execute() override {
    TXsheet *xsh = currentXsheet();
    if (!xsh) return;
    const int row = markersTagRow();
    if (row < 0) return;
    xsh->toggleTaggedFrame(row);
    CommandManager *cm = CommandManager::instance();
    cm->enable("MI_EditTaggedFrame", xsh->isFrameTagged(row));
    cm->enable("MI_ClearTags", xsh->getNavigationTags()->getCount() > 0);
    setSceneDirty();
    markersRepaint();
  }
};

class EditTaggedFrame final : public MenuItemHandler {
public:
  EditTaggedFrame() : MenuItemHandler("MI_EditTaggedFrame") {}
  void execute() override {
    TXsheet *xsh = currentXsheet();
    if (!xsh) return;
    const int row        = markersTagRow();
    NavigationTags *tags = xsh->getNavigationTags();
    if (!tags->isTagged(row)) return;
    const QString label = tags->getTagLabel(row);
    const QColor color  = tags->getTagColor(row);
    NavTagEditorPopup popup(row, label, color);
    if (popup.exec() != QDialog::Accepted) return;
    if (popup.getLabel() == label && popup.getColor() == color) return;
    tags->setTagLabel(row, popup.getLabel());
    tags->setTagColor(row, popup.getColor());
    setSceneDirty();
    markersRepaint();
  }
};

namespace {

// Makes the tag before or after the current frame current; nothing past the
// last one.
void markersGoToTag(bool next) {
  TXsheet *xsh = currentXsheet();
  if (!xsh) return;
  const int frame      = markersCurrentFrame();
  NavigationTags *tags = xsh->getNavigationTags();
  const int target     = next ? tags->getNextTag(frame) : tags->getPrevTag(frame);
  if (target == -1) return;
  if (XsheetViewer *viewer = markersViewer())
    viewer->setCurrentRow(target);
  else
    app()->getCurrentFrame()->setFrame(target);
  if (TCellSelection *selection = currentCellSelection()) {
    const int col = app()->getCurrentColumn()->getColumnIndex();
    selection->selectCells(target, col, target, col);
  }
}

}  // namespace

class NextTaggedFrame final : public MenuItemHandler {
public:
  NextTaggedFrame() : MenuItemHandler("MI_NextTaggedFrame") {}
  void execute() override { markersGoToTag(true); }
};

class PrevTaggedFrame final : public MenuItemHandler {
public:
  PrevTaggedFrame() : MenuItemHandler("MI_PrevTaggedFrame") {}
  void execute() override { markersGoToTag(false); }
};

class ClearTags final : public MenuItemHandler {
public:
  ClearTags() : MenuItemHandler("MI_ClearTags") {}
  void execute() override {
    TXsheet *xsh = currentXsheet();
    if (!xsh) return;
    NavigationTags *tags = xsh->getNavigationTags();
    const bool hadTags   = tags->getCount() > 0;
    tags->clearTags();
    CommandManager *cm = CommandManager::instance();
    for (CommandId id : {"MI_NextTaggedFrame", "MI_PrevTaggedFrame", "MI_EditTaggedFrame", "MI_ClearTags"})
      cm->enable(id, false);
    if (hadTags) setSceneDirty();
    markersRepaint();
  }
};

void XshCmd::installMarkerCommands() {
  static SetStartMarker setStartMarker;
  static SetStopMarker setStopMarker;
  static ClearMarkers clearMarkers;
  static SetAutoMarkers setAutoMarkers;
  static PreviewThis previewThis;
  static PreviewSelected previewSelected;
  static ToggleTaggedFrame toggleTaggedFrame;
  static EditTaggedFrame editTaggedFrame;
  static NextTaggedFrame nextTaggedFrame;
  static PrevTaggedFrame prevTaggedFrame;
  static ClearTags clearTags;
}
