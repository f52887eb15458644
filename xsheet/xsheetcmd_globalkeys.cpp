#include "xsheetcmd.h"

// Keyframes and stop frames on many columns at once.

void XshCmd::installGlobalKeyframeCommands() {}
