#pragma once

#include "tselection.h"

#include <set>

// The strokes selected in the current vector image, by index.
class StrokeSelection : public TSelection {
public:
  StrokeSelection();
  ~StrokeSelection() override;

  void selectNone() override;
  bool isEmpty() const override;

  bool isSelected(int index) const;
  // Negative indexes name no stroke and are ignored.
  void select(int index, bool on);
  const std::set<int> &getSelection() const { return m_indexes; }

private:
  std::set<int> m_indexes;
};
