#pragma once

// Palette files: "qsd", a tagged stream whose first tag is "palette", and the
// old "plt" companion of the old raster levels, read the same way and never
// written.

#include "tpalette.h"

namespace PaletteFile {

// A new palette. Throws TException naming the file when it is missing, is not
// a palette file, or is damaged.
TPaletteP load(const TFilePath &path);

// Writes aside (ReplacingFile), renamed over the file. Throws TException (the
// previous file stays) when it cannot.
void save(const TFilePath &path, const TPalette *palette);

}  // namespace PaletteFile
