#include "xsheetcmd.h"

// New note levels, folders and outputs; removing empty columns.

void XshCmd::installNewColumnCommands() {}
