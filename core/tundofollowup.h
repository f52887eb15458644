#pragma once

// A record that only follows up its command inside a block (the column named
// after the level just loaded): the block takes its history text and kind
// from the last record that is not one. A block of follow-ups alone is told
// by its last.

#include "tundo.h"

class TUndoFollowUp : public TUndo {};
