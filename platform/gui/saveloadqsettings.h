#pragma once

class QSettings;

// A widget that keeps its own settings in a group its caller has entered:
// a room file's pane group or a floating panel's group of "popups.ini".
class SaveLoadQSettings {
public:
  virtual ~SaveLoadQSettings() = default;

  // forPopupIni: true when writing to "popups.ini", false for a room file.
  virtual void save(QSettings &settings, bool forPopupIni = false) const = 0;
  virtual void load(QSettings &settings) = 0;
};
