#include "xsheetcmd.h"

// The registry of the xsheet-wide commands.

void XshCmd::installXsheetCommandRegistry() {
  installToggleCommands();
  installSceneFrameCommands();
  installGlobalKeyframeCommands();
  installDrawingSubstitutionCommands();
  installNewColumnCommands();
  installHoldCommands();
  installKeySelectionCommands();
  installKeySegmentCommands();
  installPrintXsheetCommand();
  installMarkerCommands();
}
