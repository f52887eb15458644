#include "txshsoundtextlevel.h"

TXshSoundTextLevel::TXshSoundTextLevel(const std::wstring &name) : TXshLevel(name) {
  setType(SND_TXT_XSHLEVEL);
}

TXshSoundTextLevel::~TXshSoundTextLevel() = default;

QString TXshSoundTextLevel::getFrameText(int frameIndex) const {
  return m_framesText.value(frameIndex);
}

void TXshSoundTextLevel::setFrameText(int frameIndex, const QString &text) {
  if (frameIndex < 0) return;
  if (m_framesText.size() <= frameIndex) m_framesText.reserve(frameIndex + 1);
  while (m_framesText.size() <= frameIndex) m_framesText.append(QString());
  m_framesText[frameIndex] = text;
}
