#include "kravorasterformats.h"

#include "oldkravoio.h"
#include "palettefile.h"
#include "tlevelio.h"
#include "wbnio.h"

#include <QFile>

void registerKravoRasterFormats() {
  Tiio::defineLevelReader("wbn", [](const TFilePath &path) { return new TLevelReaderWbn(path); });
  Tiio::defineLevelWriter("wbn", [](const TFilePath &path, TPropertyGroup *properties) {
    return new TLevelWriterWbn(path, properties);
  });
  // The old kinds are only read, to be turned into wbn.
  for (const char *type : {"kvx", "kvu"})
    Tiio::defineLevelReader(
        type, [](const TFilePath &path) { return new TLevelReaderOldKravo(path); });
}

TPaletteP KravoRasterFormats::loadPalette(const TFilePath &path) {
  if (!QFile::exists(path.getQString())) return TPaletteP();
  return PaletteFile::load(path);
}

void KravoRasterFormats::savePalette(const TFilePath &path, const TPalette *palette) {
  PaletteFile::save(path, palette);
}
