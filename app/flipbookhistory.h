#pragma once

// The flipbook pool's part in reading and writing the settings: the pool
// lives in a folder above this one, which installs it at start-up; until then
// flipbooks are neither kept nor remembered.

#include "installedparts.h"

class TFilePath;
class TMainWindow;

class FlipbookHistory {
public:
  virtual ~FlipbookHistory() = default;

  static FlipbookHistory *instance() { return InstalledParts<FlipbookHistory>::get(); }
  static void install(FlipbookHistory *history) { InstalledParts<FlipbookHistory>::install(history); }

  // Reads the flipbook count and the remembered window geometries.
  virtual void load(const TFilePath &historyFile) {}
  // Takes the floating flipbooks out of room's layout into the pool, so the
  // room file does not hold them, then writes the history file.
  virtual void keepFloatingFlipbooksAndSave(TMainWindow *room) {}
};
