#include "xsheetcmd.h"

// Stepping the drawing of a cell to the next or previous one of its level.

void XshCmd::installDrawingSubstitutionCommands() {}
