#include "cleanuppreviewcheck.h"

#include <QVariant>

CleanupPreviewCheck *CleanupPreviewCheck::instance() {
  static CleanupPreviewCheck *check = new CleanupPreviewCheck();
  return check;
}

void CleanupPreviewCheck::setToggle(QObject *toggle) { m_toggle = toggle; }

bool CleanupPreviewCheck::isEnabled() const {
  return m_toggle ? m_toggle->property("checked").toBool() : m_enabled;
}

void CleanupPreviewCheck::setIsEnabled(bool on) {
  m_enabled = on;
  if (m_toggle) m_toggle->setProperty("checked", on);
}
