#include "tonionskinmaskhandle.h"

TOnionSkinMaskHandle::TOnionSkinMaskHandle(QObject *parent) : QObject(parent) {}

TOnionSkinMaskHandle::~TOnionSkinMaskHandle() {}

void TOnionSkinMaskHandle::clear() {
  OnionSkinMask mask;
  mask.enable(m_mask.isEnabled());
  mask.setIsWholeScene(m_mask.isWholeScene());
  mask.setIsEveryFrame(m_mask.isEveryFrame());
  mask.setRelativeFrameMode(m_mask.isRelativeFrameMode());
  m_mask = mask;
  emit onionSkinMaskChanged();
}
