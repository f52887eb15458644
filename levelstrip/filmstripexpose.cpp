#include "filmstripcommand.h"

// Exposing frames of a level in a new column of the sheet.

namespace FilmstripCmd {
void moveToScene(TXshLevel *, std::set<TFrameId> &) {}
void moveToScene(TXshSimpleLevel *) {}
}  // namespace FilmstripCmd
