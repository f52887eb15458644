#include "txshsoundlevel.h"

TXshSoundLevel::TXshSoundLevel(const std::wstring &name, double frameRate)
    : TXshLevel(name), m_frameRate(frameRate) {
  setType(SND_XSHLEVEL);
}

TXshSoundLevel::~TXshSoundLevel() = default;
