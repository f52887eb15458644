#include "txshcell.h"

#include "txshpalettelevel.h"
#include "txshsimplelevel.h"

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

TImageP TXshCell::getImage(bool toBeModified, int subsampling) const {
  TXshSimpleLevel *sl = getSimpleLevel();
  return sl ? sl->getFrame(m_frameId, toBeModified) : TImageP();
}

TPalette *TXshCell::getPalette() const {
  if (TXshSimpleLevel *sl = getSimpleLevel()) return sl->getPalette();
  if (TXshPaletteLevel *pl = getPaletteLevel()) return pl->getPalette();
  return nullptr;
}
