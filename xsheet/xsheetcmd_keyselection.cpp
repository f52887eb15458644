#include "xsheetcmd.h"

// Selecting keyframes by row, column, before and after.

void XshCmd::installKeySelectionCommands() {}
