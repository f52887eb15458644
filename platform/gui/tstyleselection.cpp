#include "tstyleselection.h"

#include "tpalettehandle.h"

TStyleSelection::~TStyleSelection() = default;

TPalette *TStyleSelection::getPalette() const {
  return m_paletteHandle ? m_paletteHandle->getPalette() : nullptr;
}

void TStyleSelection::select(int pageIndex, int indexInPage, bool on) {
  if (pageIndex != m_pageIndex) {
    m_indicesInPage.clear();
    m_pageIndex = pageIndex;
  }
  if (on)
    m_indicesInPage.insert(indexInPage);
  else
    m_indicesInPage.erase(indexInPage);
}

bool TStyleSelection::isSelected(int pageIndex, int indexInPage) const {
  return pageIndex == m_pageIndex && m_indicesInPage.count(indexInPage) > 0;
}

void TStyleSelection::selectNone() {
  m_pageIndex = -1;
  m_indicesInPage.clear();
  notifyView();
}
