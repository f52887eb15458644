#include "lutmanager.h"

#include "preferences.h"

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
  m_valid = false;
  m_error.clear();
  m_table = LutCalibrator::Table();
  if (pref->getBoolValue(colorCalibrationEnabled) && !m_lutPath.isEmpty())
    m_valid = LutCalibrator::readTable(m_lutPath, m_table, m_error);
  emit changed();
}
