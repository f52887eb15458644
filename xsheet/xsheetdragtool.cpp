#include "xsheetdragtool.h"

#include "xsheetviewer.h"
#include "cellarea.h"

#include <QMouseEvent>
#include <QWidget>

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

DragTool *DragTool::makeSelectionTool(XsheetViewer *) { return nullptr; }
DragTool *DragTool::makeLevelMoverTool(XsheetViewer *) { return nullptr; }
DragTool *DragTool::makeLevelExtenderTool(XsheetViewer *, bool, bool) { return nullptr; }
DragTool *DragTool::makeSoundLevelModifierTool(XsheetViewer *) { return nullptr; }
DragTool *DragTool::makeKeyframeMoverTool(XsheetViewer *) { return nullptr; }
DragTool *DragTool::makeCellKeyframeMoverTool(XsheetViewer *) { return nullptr; }
DragTool *DragTool::makeKeyFrameHandleMoverTool(XsheetViewer *, bool, int) { return nullptr; }
DragTool *DragTool::makeNoteMoveTool(XsheetViewer *) { return nullptr; }
DragTool *DragTool::makeKeyOnionSkinMaskModifierTool(XsheetViewer *, bool) { return nullptr; }
DragTool *DragTool::makeCurrentFrameModifierTool(XsheetViewer *) { return nullptr; }
DragTool *DragTool::makePlayRangeModifierTool(XsheetViewer *) { return nullptr; }
DragTool *DragTool::makeSoundScrubTool(XsheetViewer *, TXshSoundColumn *) { return nullptr; }
DragTool *DragTool::makeDragAndDropDataTool(XsheetViewer *) { return nullptr; }
DragTool *DragTool::makeColumnSelectionTool(XsheetViewer *) { return nullptr; }
DragTool *DragTool::makeColumnLinkTool(XsheetViewer *) { return nullptr; }
DragTool *DragTool::makeColumnMoveTool(XsheetViewer *) { return nullptr; }
DragTool *DragTool::makeVolumeDragTool(XsheetViewer *) { return nullptr; }
DragTool *DragTool::makeNavigationTagDragTool(XsheetViewer *) { return nullptr; }
DragTool *DragTool::makeLoopFrameMarkerMoverTool(XsheetViewer *, bool) { return nullptr; }

}  // namespace XsheetGUI
