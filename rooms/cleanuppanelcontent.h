#pragma once

#include "installedparts.h"

class QWidget;

// What the "CleanupSettings" panel shows. The settings live in a folder
// above this one, which installs their maker at start-up; until then the
// panel is empty.
class CleanupPanelContent {
public:
  virtual ~CleanupPanelContent() = default;

  static CleanupPanelContent *instance() { return InstalledParts<CleanupPanelContent>::get(); }
  static void install(CleanupPanelContent *content) {
    InstalledParts<CleanupPanelContent>::install(content);
  }

  // A new settings page with the given parent; null when none is installed.
  virtual QWidget *createCleanupSettings(QWidget *parent) { return nullptr; }
};
