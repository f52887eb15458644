#include "onionskinmaskmodifier.h"

#include <algorithm>

OnionSkinMaskModifier::OnionSkinMaskModifier(const OnionSkinMask &mask, int currentRow)
    : m_mask(mask), m_currentRow(currentRow) {}

bool OnionSkinMaskModifier::isMarked(int row) const {
  if (m_isFixed) return m_mask.isFos(row);
  if (m_mask.isRelativeFrameMode()) return m_mask.isMos(row - m_currentRow);
  return m_mask.isDos(row - m_currentRow);
}

void OnionSkinMaskModifier::mark(int row, bool on) {
  if (row < 0) return;
  if (m_isFixed)
    m_mask.setFos(row, on);
  else if (row == m_currentRow)
    return;
  else if (m_mask.isRelativeFrameMode())
    m_mask.setMos(row - m_currentRow, on);
  else
    m_mask.setDos(row - m_currentRow, on);
}

void OnionSkinMaskModifier::click(int row, bool isFixed) {
  m_active = false;
  if (row < 0) return;
  m_isFixed = isFixed;
  if (!isFixed && row == m_currentRow) return;
  m_status  = !isMarked(row);
  m_lastRow = row;
  m_active  = true;
  mark(row, m_status);
}

void OnionSkinMaskModifier::drag(int row) {
  if (!m_active) return;
  row = std::max(0, row);
  const int from = std::min(row, m_lastRow), to = std::max(row, m_lastRow);
  for (int r = from; r <= to; ++r) mark(r, m_status);
  m_lastRow = row;
}

void OnionSkinMaskModifier::release(int row) {
  drag(row);
  m_active = false;
}
