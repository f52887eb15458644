#include "txsheethandle.h"

TXsheetHandle::TXsheetHandle(QObject *parent) : QObject(parent) {}

TXsheetHandle::~TXsheetHandle() {}

void TXsheetHandle::setXsheet(TXsheet *xsheet) {
  if (m_xsheet == xsheet) return;
  m_xsheet = xsheet;
  emit xsheetSwitched();
}
