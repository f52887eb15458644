#include "xsheetcmd.h"

// Play-range markers and navigation tags.

void XshCmd::installMarkerCommands() {}
