#include "tfxhandle.h"

TFxHandle::TFxHandle(QObject *parent) : QObject(parent) {}

TFxHandle::~TFxHandle() {}

void TFxHandle::setFx(TFx *fx, bool switchFxSettings) {
  if (m_fx.getPointer() == fx) return;
  m_fx = fx;
  emit fxSwitched();
  if (switchFxSettings) emit fxSettingsShouldBeSwitched();
}
