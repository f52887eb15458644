#pragma once

// The palettes kept as files of their own: the user's palette library, the
// default palettes and the palette files of palette levels and of levels
// that keep their palette beside them.

class TFilePath;
class TPalette;

class StudioPalette {
public:
  static StudioPalette *instance();

  // Writes the palette to path (".qsd") through a temporary file renamed
  // over it, creating the folder when missing. Throws TException naming the
  // file when it cannot be written; the previous file then stays.
  void save(const TFilePath &path, const TPalette *palette);

private:
  StudioPalette() = default;
};
