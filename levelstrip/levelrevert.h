#pragma once

// Reverting level frames to what is on disk: the body of MI_RevertToLastSaved
// ("&Reload") and MI_RevertToCleanedUp. The frames are those selected in the
// level strip, or the cells selected in the sheet; each reverted level is one
// undo record.
void revertTo(bool isCleanedUp);
