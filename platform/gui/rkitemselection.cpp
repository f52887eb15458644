#include "rkitemselection.h"

#include "rkitemlistmodel.h"

RkItemSelection::RkItemSelection() {}

RkItemSelection::~RkItemSelection() {}

void RkItemSelection::select(int index, bool on) {
  if (on)
    m_selectedIndices.insert(index);
  else
    m_selectedIndices.erase(index);
  emit itemSelectionChanged();
}

void RkItemSelection::select(int *indices, int count) {
  m_selectedIndices.clear();
  for (int i = 0; indices && i < count; ++i) m_selectedIndices.insert(indices[i]);
  emit itemSelectionChanged();
}

void RkItemSelection::selectAll() {
  m_selectedIndices.clear();
  if (m_model) {
    const int count = m_model->getItemCount();
    const int first =
        count > 0 && m_model->getItemData(0, RkItemListModel::Name).toString() == ".." ? 1 : 0;
    for (int i = first; i < count; ++i) m_selectedIndices.insert(i);
  }
  emit itemSelectionChanged();
}

void RkItemSelection::selectNone() {
  m_selectedIndices.clear();
  emit itemSelectionChanged();
}

void RkItemSelection::enableCommands() {
  TSelection::enableCommands();
  if (m_model) m_model->enableSelectionCommands(this);
}
