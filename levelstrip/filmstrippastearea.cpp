#include "filmstripcommand.h"

#include <QMimeData>

// Pasting strokes, raster areas and pictures into frames.

namespace FilmstripCmd {
void pasteAreas(TXshSimpleLevel *, std::set<TFrameId> &, QMimeData *data) { delete data; }
}  // namespace FilmstripCmd
