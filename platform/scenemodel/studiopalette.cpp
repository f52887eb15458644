#include "studiopalette.h"

#include "palettefile.h"
#include "texception.h"
#include "tfilepath.h"
#include "tsystem.h"

StudioPalette *StudioPalette::instance() {
  static StudioPalette studioPalette;
  return &studioPalette;
}

void StudioPalette::save(const TFilePath &path, const TPalette *palette) {
  if (!palette) throw TException(path.getWideString() + L": there is no palette to save");
  if (!TSystem::touchParentDir(path))
    throw TSystemException(path, L"The folder " + path.getParentDir().getWideString() +
                                     L" cannot be created");
  PaletteFile::save(path, palette);
}

TPaletteP StudioPalette::getPalette(const TFilePath &path, bool loadRefImg) {
  (void)loadRefImg;
  try {
    return PaletteFile::load(path);
  } catch (const TException &) {
    return TPaletteP();
  }
}
