// Dragging keys and their ease handles in the cell area.

#include "xsheetdragtool.h"

namespace XsheetGUI {

DragTool *DragTool::makeKeyframeMoverTool(XsheetViewer *) { return nullptr; }
DragTool *DragTool::makeKeyFrameHandleMoverTool(XsheetViewer *, bool, int) { return nullptr; }

}  // namespace XsheetGUI
