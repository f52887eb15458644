// Drags on the frame ruler and the markers in the cells: current frame,
// onion skin, play range, navigation tags, loop markers and memo notes.

#include "xsheetdragtool.h"

namespace XsheetGUI {

DragTool *DragTool::makeNoteMoveTool(XsheetViewer *) { return nullptr; }
DragTool *DragTool::makeKeyOnionSkinMaskModifierTool(XsheetViewer *, bool) { return nullptr; }
DragTool *DragTool::makeCurrentFrameModifierTool(XsheetViewer *) { return nullptr; }
DragTool *DragTool::makePlayRangeModifierTool(XsheetViewer *) { return nullptr; }
DragTool *DragTool::makeNavigationTagDragTool(XsheetViewer *) { return nullptr; }
DragTool *DragTool::makeLoopFrameMarkerMoverTool(XsheetViewer *, bool) { return nullptr; }

}  // namespace XsheetGUI
