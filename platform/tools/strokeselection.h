#pragma once

#include <set>

// The strokes selected in the current vector image, by index.
class StrokeSelection {
public:
  StrokeSelection();
  virtual ~StrokeSelection();

  virtual void selectNone();
  virtual bool isEmpty() const;

  bool isSelected(int index) const;
  // Negative indexes name no stroke and are ignored.
  void select(int index, bool on);
  const std::set<int> &getSelection() const { return m_indexes; }

private:
  std::set<int> m_indexes;
};
