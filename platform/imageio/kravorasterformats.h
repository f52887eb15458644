#pragma once

// Our colour-mapped level kinds in the format registry: "wbn" (read and
// written), and the old "kvx" and "kvu" (read only).

#include "tpalette.h"

class TFilePath;

void registerKravoRasterFormats();

namespace KravoRasterFormats {

// The palette of a level's companion file ("qsd" or "plt"); null when there
// is no such file. Throws TException when the file is there but cannot be
// read.
TPaletteP loadPalette(const TFilePath &path);
// Writes the palette as a "qsd" companion.
void savePalette(const TFilePath &path, const TPalette *palette);

}  // namespace KravoRasterFormats
