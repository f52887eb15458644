#include "xsheetcmd.h"

// Inserting and removing one frame of the whole scene.

void XshCmd::installSceneFrameCommands() {}
