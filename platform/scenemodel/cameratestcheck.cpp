#include "cameratestcheck.h"

#include <QVariant>

CameraTestCheck *CameraTestCheck::instance() {
  static CameraTestCheck *check = new CameraTestCheck();
  return check;
}

void CameraTestCheck::setToggle(QObject *toggle) { m_toggle = toggle; }

bool CameraTestCheck::isEnabled() const {
  return m_toggle ? m_toggle->property("checked").toBool() : m_enabled;
}

void CameraTestCheck::setIsEnabled(bool on) {
  m_enabled = on;
  if (m_toggle) m_toggle->setProperty("checked", on);
}
