#include "selectionpopup.h"

#include <QWidget>

SelectionPopup::~SelectionPopup() { delete m_popup.data(); }

QWidget *SelectionPopup::get() const { return m_popup.data(); }

void SelectionPopup::set(QWidget *popup) {
  if (popup == m_popup.data()) return;
  delete m_popup.data();
  m_popup = popup;
}
