#include "cellselection.h"

#include <algorithm>

void TCellSelection::selectCells(int r0, int c0, int r1, int c1) {
  m_r0 = std::min(r0, r1);
  m_r1 = std::max(r0, r1);
  m_c0 = std::min(c0, c1);
  m_c1 = std::max(c0, c1);
  notifyView();
}

void TCellSelection::selectNone() {
  m_r0 = m_c0 = 0;
  m_r1 = m_c1 = -1;
  notifyView();
}

void TCellSelection::getSelectedCells(int &r0, int &c0, int &r1, int &c1) const {
  r0 = m_r0;
  c0 = m_c0;
  r1 = m_r1;
  c1 = m_c1;
}
