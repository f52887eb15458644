#pragma once

// Colour calibration of the viewers: which monitor the program runs on and
// whether its look-up table is in use. Tables are kept per monitor name in the
// preferences; viewers ask here whether to draw through one.

#include "lutcalibrator.h"

#include <QObject>
#include <QString>

class LutManager final : public QObject {
  Q_OBJECT

public:
  static LutManager *instance();

  // The name of the screen the program shows on; "Unknown" without one.
  QString getMonitorName() const;
  // Whether calibration is on and a good table is set for this monitor.
  bool isValid() const { return m_valid; }
  QString getLutPath() const { return m_lutPath; }
  // Why the table set for this monitor cannot be used; empty when it can,
  // and when calibration is off or no table is set.
  QString getError() const { return m_error; }
  // The table read at the last update; empty unless valid.
  const LutCalibrator::Table &getTable() const { return m_table; }

  // Re-reads the calibration preferences and the table; emits changed.
  void update();

signals:
  void changed();

private:
  LutManager() = default;

  bool m_valid = false;
  QString m_lutPath;
  QString m_error;
  LutCalibrator::Table m_table;
};
