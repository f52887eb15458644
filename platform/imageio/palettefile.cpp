#include "palettefile.h"

#include "texception.h"
#include "tstream.h"

#include <QFileInfo>

TPaletteP PaletteFile::load(const TFilePath &path) {
  if (!QFileInfo(path.getQString()).isFile())
    throw TImageException(path, "the palette file does not exist");
  TIStream is(path);
  if (!is) throw TImageException(path, "cannot open the palette file");
  std::string tag;
  if (!is.matchTag(tag) || tag != "palette") throw TImageException(path, "not a palette file");
  TPaletteP palette(new TPalette);
  palette->loadData(is);
  return palette;
}

void PaletteFile::save(const TFilePath &path, const TPalette *palette) {
  if (!palette) throw TImageException(path, "there is no palette to write");
  const std::string refusal = palette->whyNotSaved();
  if (!refusal.empty()) throw TImageException(path, refusal);
  TOStream os(path);
  os.openChild("palette");
  palette->saveData(os);
  os.closeChild();
  os.close();
}
