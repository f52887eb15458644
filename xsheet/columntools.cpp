// Selecting, moving and linking whole columns by their headers.

#include "xsheetdragtool.h"

namespace XsheetGUI {

DragTool *DragTool::makeColumnSelectionTool(XsheetViewer *) { return nullptr; }
DragTool *DragTool::makeColumnLinkTool(XsheetViewer *) { return nullptr; }
DragTool *DragTool::makeColumnMoveTool(XsheetViewer *) { return nullptr; }

}  // namespace XsheetGUI
