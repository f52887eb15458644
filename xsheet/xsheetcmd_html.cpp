#include "xsheetcmd.h"

// The xsheet written as an HTML page and opened.

void XshCmd::installPrintXsheetCommand() {}
