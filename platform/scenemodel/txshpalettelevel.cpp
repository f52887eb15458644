#include "txshpalettelevel.h"

TXshPaletteLevel::TXshPaletteLevel(const std::wstring &name) : TXshLevel(name) {
  setType(PLT_XSHLEVEL);
}

TXshPaletteLevel::~TXshPaletteLevel() = default;
