#include "txshpalettelevel.h"

#include "tpalette.h"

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
