#pragma once

// A set of styles on one page of the palette that a palette handle shows.
// Copies are plain values (no view, not current) that commands keep.

#include "tselection.h"

#include <set>

class TPalette;
class TPaletteHandle;

class TStyleSelection final : public TSelection {
  TPaletteHandle *m_paletteHandle = nullptr;  // not owned
  int m_pageIndex                 = -1;
  std::set<int> m_indicesInPage;

public:
  TStyleSelection() = default;
  TStyleSelection(const TStyleSelection &other) = default;
  TStyleSelection &operator=(const TStyleSelection &other) = default;
  ~TStyleSelection() override;

  void setPaletteHandle(TPaletteHandle *handle) { m_paletteHandle = handle; }
  TPaletteHandle *getPaletteHandle() const { return m_paletteHandle; }
  // The palette of the handle; null without one.
  TPalette *getPalette() const;

  // Selecting on another page first drops what was selected on the old one.
  void select(int pageIndex, int indexInPage, bool on);
  bool isSelected(int pageIndex, int indexInPage) const;

  bool isEmpty() const override { return m_pageIndex < 0 || m_indicesInPage.empty(); }
  void selectNone() override;

  int getPageIndex() const { return m_pageIndex; }
  const std::set<int> &getIndicesInPage() const { return m_indicesInPage; }
};
