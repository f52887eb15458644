#pragma once

// Styles selected in one page of a palette, the palette reached through its
// handle.

#include "tselection.h"

#include <set>

class TPalette;
class TPaletteHandle;

class TStyleSelection : public TSelection {
  TPaletteHandle *m_paletteHandle = nullptr;  // not owned
  int m_pageIndex                 = -1;
  std::set<int> m_indicesInPage;

public:
  TStyleSelection() = default;

  void setPaletteHandle(TPaletteHandle *handle) { m_paletteHandle = handle; }
  TPaletteHandle *getPaletteHandle() const { return m_paletteHandle; }
  // The palette of the handle; null without one.
  TPalette *getPalette() const;

  // Selecting in another page starts the selection afresh there.
  void select(int pageIndex, int indexInPage, bool on);
  bool isSelected(int pageIndex, int indexInPage) const;
  int getPageIndex() const { return m_pageIndex; }
  const std::set<int> &getIndicesInPage() const { return m_indicesInPage; }

  bool isEmpty() const override { return m_pageIndex < 0 || m_indicesInPage.empty(); }
  void selectNone() override;
};
