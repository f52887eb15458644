#include "txshcolumn.h"

TXshColumn::TXshColumn() = default;

TXshColumn::~TXshColumn() = default;

int TXshColumn::getRange(int &r0, int &r1, bool ignoreLastStop) const {
  r0 = 0;
  r1 = -1;
  return 0;
}

void TXshColumn::removeLoop(std::pair<int, int> loop) {
  int index = m_loops.indexOf(loop);
  if (index >= 0) m_loops.removeAt(index);
}
