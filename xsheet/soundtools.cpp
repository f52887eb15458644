#include "xsheetdragtool.h"

namespace XsheetGUI {

DragTool *DragTool::makeSoundLevelModifierTool(XsheetViewer *) { return nullptr; }
DragTool *DragTool::makeSoundScrubTool(XsheetViewer *, TXshSoundColumn *) { return nullptr; }
DragTool *DragTool::makeVolumeDragTool(XsheetViewer *) { return nullptr; }

}  // namespace XsheetGUI
