#include "lutmanager.h"

#include "preferences.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

LutManager *LutManager::instance() {
  static LutManager *manager = new LutManager();
  return manager;
}

QString LutManager::getMonitorName() const {
  const QScreen *screen = QGuiApplication::primaryScreen();
  return screen && !screen->name().isEmpty() ? screen->name() : QString("Unknown");
}

void LutManager::update() {
  Preferences *pref = Preferences::instance();
  m_lutPath         = pref->getColorCalibrationLutPath(getMonitorName());
  m_valid = pref->getBoolValue(colorCalibrationEnabled) && !m_lutPath.isEmpty() &&
            QFileInfo(m_lutPath).isReadable();
  emit changed();
}
