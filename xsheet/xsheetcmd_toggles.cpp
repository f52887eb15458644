#include "xsheetcmd.h"

// Preference and view toggles of the xsheet.

void XshCmd::installToggleCommands() {}
