#include "txshcell.h"

TXshSimpleLevel *TXshCell::getSimpleLevel() const {
  return m_level ? m_level->getSimpleLevel() : nullptr;
}

TXshChildLevel *TXshCell::getChildLevel() const {
  return m_level ? m_level->getChildLevel() : nullptr;
}

TXshSoundLevel *TXshCell::getSoundLevel() const {
  return m_level ? m_level->getSoundLevel() : nullptr;
}

TXshSoundTextLevel *TXshCell::getSoundTextLevel() const {
  return m_level ? m_level->getSoundTextLevel() : nullptr;
}

TXshZeraryFxLevel *TXshCell::getZeraryFxLevel() const {
  return m_level ? m_level->getZeraryFxLevel() : nullptr;
}

TXshPaletteLevel *TXshCell::getPaletteLevel() const {
  return m_level ? m_level->getPaletteLevel() : nullptr;
}
