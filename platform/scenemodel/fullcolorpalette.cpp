#include "fullcolorpalette.h"

#include "kravoscene.h"
#include "palettefile.h"
#include "texception.h"
#include "tfilestatus.h"
#include "tsystem.h"

FullColorPalette *FullColorPalette::instance() {
  static FullColorPalette palette;
  return &palette;
}

TFilePath FullColorPalette::getPalettePath() {
  return TFilePath("+palettes/Raster_Drawing_Palette.qsd");
}

void FullColorPalette::clear() {
  m_palette  = TPaletteP();
  m_fullPath = TFilePath();
}

TPalette *FullColorPalette::getPalette(KravoScene *scene) {
  if (m_palette) return m_palette.getPointer();
  if (scene) m_fullPath = scene->decodeFilePath(getPalettePath());
  if (!m_fullPath.isEmpty() && TFileStatus(m_fullPath).doesExist()) {
    try {
      m_palette = PaletteFile::load(m_fullPath);
    } catch (const TException &) {
      // A damaged file is not overwritten until the user saves.
    }
  }
  if (!m_palette) {
    m_palette = TPaletteP(new TPalette());
    m_palette->setPaletteName(L"Raster_Drawing_Palette");
  }
  return m_palette.getPointer();
}

void FullColorPalette::savePalette(KravoScene *scene) {
  if (!m_palette || !m_palette->getDirtyFlag()) return;
  TFilePath path = m_fullPath;
  if (scene) path = scene->decodeFilePath(getPalettePath());
  if (path.isEmpty() || !path.isAbsolute())
    throw TException(L"The raster drawing palette has no folder to be saved in.");
  TSystem::touchParentDir(path);
  PaletteFile::save(path, m_palette.getPointer());
  m_fullPath = path;
  m_palette->setDirtyFlag(false);
}
