#include "strokeselection.h"

StrokeSelection::StrokeSelection() {}

StrokeSelection::~StrokeSelection() {}

void StrokeSelection::selectNone() { m_indexes.clear(); }

bool StrokeSelection::isEmpty() const { return m_indexes.empty(); }

bool StrokeSelection::isSelected(int index) const { return m_indexes.count(index) > 0; }

void StrokeSelection::select(int index, bool on) {
  if (index < 0) return;
  if (on)
    m_indexes.insert(index);
  else
    m_indexes.erase(index);
}
