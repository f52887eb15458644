#include "txshchildlevel.h"

#include "txsheet.h"

TXshChildLevel::TXshChildLevel(TXsheet *xsheet) : m_xsheet(xsheet ? xsheet : new TXsheet) {
  setType(CHILD_XSHLEVEL);
  m_xsheet->addRef();
}

TXshChildLevel::~TXshChildLevel() { m_xsheet->release(); }

void TXshChildLevel::setXsheet(TXsheet *xsheet) {
  if (!xsheet || xsheet == m_xsheet) return;
  xsheet->addRef();
  m_xsheet->release();
  m_xsheet = xsheet;
  m_xsheet->setScene(getScene());
}

void TXshChildLevel::setScene(KravoScene *scene) {
  TXshLevel::setScene(scene);
  m_xsheet->setScene(scene);
}

int TXshChildLevel::getFrameCount() const { return m_xsheet->getFrameCount(); }

void TXshChildLevel::getFids(std::vector<TFrameId> &fids) const {
  int count = getFrameCount();
  for (int i = 1; i <= count; ++i) fids.push_back(TFrameId(i));
}
