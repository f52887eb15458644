#include "txshpalettelevel.h"

#include "kravoscene.h"
#include "palettefile.h"
#include "tpalette.h"
#include "tsystem.h"

TXshPaletteLevel::TXshPaletteLevel(const std::wstring &name) : TXshLevel(name) {
  setType(PLT_XSHLEVEL);
}

TXshPaletteLevel::~TXshPaletteLevel() {
  if (m_palette) m_palette->release();
}

void TXshPaletteLevel::setPalette(TPalette *palette) {
  if (palette == m_palette) return;
  if (palette) palette->addRef();
  if (m_palette) m_palette->release();
  m_palette = palette;
}

void TXshPaletteLevel::load() {
  KravoScene *scene    = getScene();
  const TFilePath path = scene ? scene->decodeFilePath(m_path) : m_path;
  if (path.isEmpty() || !TSystem::doesExistFileOrLevel(path)) {
    setPalette(nullptr);
    return;
  }
  TPaletteP palette = PaletteFile::load(path);
  setPalette(palette.getPointer());
}
