#pragma once

#include "installedparts.h"

class QWidget;

// What the "StopMotionController" panel shows. The stop-motion panel lives in
// a folder above this one, which installs its maker at start-up; until then
// the panel is empty.
class StopMotionPanelContent {
public:
  virtual ~StopMotionPanelContent() = default;

  static StopMotionPanelContent *instance() {
    return InstalledParts<StopMotionPanelContent>::get();
  }
  static void install(StopMotionPanelContent *content) {
    InstalledParts<StopMotionPanelContent>::install(content);
    installed() = content != nullptr;
  }
  // True once a folder above has installed its maker.
  static bool isInstalled() { return installed(); }

  // A new stop-motion panel body with the given parent; null when none is
  // installed.
  virtual QWidget *createStopMotionController(QWidget *parent) { return nullptr; }

private:
  static bool &installed() {
    static bool done = false;
    return done;
  }
};
