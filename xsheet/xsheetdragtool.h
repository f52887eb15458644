#pragma once

// A drag tool carries out one press-drag-release gesture of the xsheet
// viewer (or one drag-and-drop onto its cells). A section creates it with a
// factory below, hands it to XsheetViewer::setDragTool and forwards the
// press; the viewer forwards the moves and the release, then deletes it.
// Tools change the scene live and add their undo at the release.

#include "cellposition.h"
#include "tgeometry.h"

class QDropEvent;
class QMouseEvent;
class QPainter;
class TXshSoundColumn;
class XsheetViewer;

namespace XsheetGUI {

class DragTool {
public:
  explicit DragTool(XsheetViewer *viewer) : m_viewer(viewer) {}
  virtual ~DragTool() {}

  XsheetViewer *getViewer() const { return m_viewer; }

  virtual void onClick(const CellPosition &) {}
  virtual void onDrag(const CellPosition &) {}
  virtual void onRelease(const CellPosition &) {}

  // By default the event's position is turned into a cell position.
  virtual void onClick(const QMouseEvent *event);
  virtual void onDrag(const QMouseEvent *event);
  virtual void onRelease(const QMouseEvent *event);

  virtual void onClick(const QDropEvent *) {}
  virtual void onDrag(const QDropEvent *) {}
  virtual void onRelease(const QDropEvent *) {}

  // Painted over the sections while the tool is current.
  virtual void drawCellsArea(QPainter &) {}
  virtual void drawRowsArea(QPainter &) {}
  virtual void drawColumnsArea(QPainter &) {}

  void refreshCellsArea();
  void refreshRowsArea();
  void refreshColumnsArea();

  // Factories. A tool whose gesture is not built yet comes back null and the
  // press is ignored.
  static DragTool *makeSelectionTool(XsheetViewer *viewer);
  static DragTool *makeLevelMoverTool(XsheetViewer *viewer);
  static DragTool *makeLevelExtenderTool(XsheetViewer *viewer, bool insert,
                                         bool invert);
  static DragTool *makeSoundLevelModifierTool(XsheetViewer *viewer);
  static DragTool *makeKeyframeMoverTool(XsheetViewer *viewer);
  static DragTool *makeCellKeyframeMoverTool(XsheetViewer *viewer);
  static DragTool *makeKeyFrameHandleMoverTool(XsheetViewer *viewer, bool isEaseOut, int keyRow);
  static DragTool *makeNoteMoveTool(XsheetViewer *viewer);
  static DragTool *makeKeyOnionSkinMaskModifierTool(XsheetViewer *viewer, bool isFos);
  static DragTool *makeCurrentFrameModifierTool(XsheetViewer *viewer);
  static DragTool *makePlayRangeModifierTool(XsheetViewer *viewer);
  static DragTool *makeSoundScrubTool(XsheetViewer *viewer, TXshSoundColumn *sc);
  static DragTool *makeDragAndDropDataTool(XsheetViewer *viewer);
  static DragTool *makeColumnSelectionTool(XsheetViewer *viewer);
  static DragTool *makeColumnLinkTool(XsheetViewer *viewer);
  static DragTool *makeColumnMoveTool(XsheetViewer *viewer);
  static DragTool *makeVolumeDragTool(XsheetViewer *viewer);
  static DragTool *makeNavigationTagDragTool(XsheetViewer *viewer);
  static DragTool *makeLoopFrameMarkerMoverTool(XsheetViewer *viewer, bool isStart);

private:
  XsheetViewer *m_viewer;
};

}  // namespace XsheetGUI
