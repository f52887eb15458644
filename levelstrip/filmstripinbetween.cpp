#include "filmstripcommand.h"

// Filling the frames between two vector key drawings.

namespace FilmstripCmd {
void inbetween(TXshSimpleLevel *, const TFrameId &, const TFrameId &, InbetweenInterpolation) {}
void inbetweenWithoutUndo(TXshSimpleLevel *, const TFrameId &, const TFrameId &,
                          InbetweenInterpolation) {}
}  // namespace FilmstripCmd
