#pragma once

// The palettes kept as files of their own: the user's palette library, the
// default palettes and the palette files of palette levels and of levels
// that keep their palette beside them.

#include "tpalette.h"

class TFilePath;

class StudioPalette {
public:
  static StudioPalette *instance();

  // Writes the palette to path (".qsd") through a temporary file renamed
  // over it, creating the folder when missing. Throws TException naming the
  // file when it cannot be written; the previous file then stays.
  void save(const TFilePath &path, const TPalette *palette);

  // A new palette read from the palette file at path; null when the file is
  // missing, is no palette file or is damaged. loadRefImg asks for the
  // palette's reference image too; the palette files read here keep none,
  // so it changes nothing yet.
  TPaletteP getPalette(const TFilePath &path, bool loadRefImg = false);

private:
  StudioPalette() = default;
};
