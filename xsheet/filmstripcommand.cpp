#include "filmstripcommand.h"

namespace FilmstripCmd {
void clear(TXshSimpleLevel *, std::set<TFrameId> &) {}
void duplicate(TXshSimpleLevel *, std::set<TFrameId> &, bool) {}
void duplicateFrameWithoutUndo(TXshSimpleLevel *, TFrameId, TFrameId) {}
void renumber(TXshSimpleLevel *, const std::vector<std::pair<TFrameId, TFrameId>> &, bool) {}
}  // namespace FilmstripCmd
