#pragma once

// The camera settings dialog, which lives in a folder above this one: that
// folder installs its opener at start-up. The output settings page opens it
// for the current camera and refreshes itself when the dialog's changed()
// signal comes.

#include "installedparts.h"

class QWidget;

class CameraSettingsOpener {
public:
  virtual ~CameraSettingsOpener() = default;

  static CameraSettingsOpener *instance() { return InstalledParts<CameraSettingsOpener>::get(); }
  static void install(CameraSettingsOpener *opener) {
    InstalledParts<CameraSettingsOpener>::install(opener);
  }

  // Shows (building it on first use) the dialog of the current camera and
  // returns it; it has a signal changed(). Null when none is installed.
  virtual QWidget *openCameraSettings(QWidget *parent) { return nullptr; }
};
