#include "xsheetdragtool.h"

namespace XsheetGUI {

DragTool *DragTool::makeDragAndDropDataTool(XsheetViewer *) { return nullptr; }

}  // namespace XsheetGUI
