#include "xsheetcommands.h"

void XsheetGUI::installRepeatCommand() {}
