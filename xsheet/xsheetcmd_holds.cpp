#include "xsheetcmd.h"

// Converting the sheet between explicit and implicit holds.

void XshCmd::installHoldCommands() {}
