#include "tobjecthandle.h"

TObjectHandle::TObjectHandle(QObject *parent) : QObject(parent) {}

TObjectHandle::~TObjectHandle() {}

void TObjectHandle::setObjectId(const TStageObjectId &id) {
  if (m_objectId == id) return;
  m_objectId = id;
  m_isSpline = false;
  emit objectSwitched();
}

void TObjectHandle::setIsSpline(bool isSpline, bool notify) {
  if (m_isSpline == isSpline) return;
  m_isSpline = isSpline;
  if (notify) emit objectSwitched();
}
