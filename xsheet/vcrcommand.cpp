#include "xsheetcommands.h"

// Playback and frame-stepping commands.

void XsheetGUI::installVcrCommands() {}
