#include "xsheetcmd.h"

// Interpolation, speed and ease of a keyframe segment.

void XshCmd::installKeySegmentCommands() {}
