#include "tcolumnhandle.h"

TColumnHandle::TColumnHandle(QObject *parent) : QObject(parent) {}

TColumnHandle::~TColumnHandle() {}

void TColumnHandle::setColumnIndex(int index) {
  if (m_columnIndex == index) return;
  m_columnIndex = index;
  m_column      = nullptr;
  emit columnIndexSwitched();
}
