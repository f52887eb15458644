#include "xsheetcommands.h"

void XsheetGUI::installAutoInputCommand() {}
