#pragma once

// The one palette of the full-colour raster levels of the current project,
// kept in the project's palettes folder and read the first time a scene
// asks for it.

#include "tfilepath.h"
#include "tpalette.h"

class KravoScene;

class FullColorPalette {
public:
  static FullColorPalette *instance();

  // Forgets the palette, so that the next scene reads its own project's.
  void clear();
  // The palette of the scene's project: read from its file when there is
  // one (a damaged file gives a new palette), else a new palette.
  TPalette *getPalette(KravoScene *scene);
  // Writes a palette that has unsaved changes to the scene's project and
  // marks it saved; throws TException (the flag kept) when it cannot.
  void savePalette(KravoScene *scene);

  // "+palettes/Raster_Drawing_Palette.qsd", coded for the project.
  static TFilePath getPalettePath();

private:
  FullColorPalette() = default;

  TPaletteP m_palette;
  TFilePath m_fullPath;
};
