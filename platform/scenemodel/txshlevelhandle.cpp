#include "txshlevelhandle.h"

TXshLevelHandle::TXshLevelHandle(QObject *parent) : QObject(parent) {}

TXshLevelHandle::~TXshLevelHandle() {}

TXshSimpleLevel *TXshLevelHandle::getSimpleLevel() const {
  return m_level ? m_level->getSimpleLevel() : nullptr;
}

void TXshLevelHandle::setLevel(TXshLevel *level) {
  if (m_level.getPointer() == level) return;
  // Held until the signal is delivered, so listeners may still read it.
  TXshLevelP old = m_level;
  m_level        = level;
  emit xshLevelSwitched(old.getPointer());
}
