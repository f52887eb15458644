#pragma once

#include "installedparts.h"

class QWidget;

// What the "FilmStrip" panel shows. The level strip lives in a folder above
// this one, which installs its maker at start-up; until then the panel shows
// an empty content.
class LevelStripContent {
public:
  virtual ~LevelStripContent() = default;

  // The installed maker; this one, which makes nothing, while none is installed.
  static LevelStripContent *instance() { return InstalledParts<LevelStripContent>::get(); }
  static void install(LevelStripContent *content) {
    InstalledParts<LevelStripContent>::install(content);
  }

  // The level strip panel's content as a child of parent (the dock panel,
  // whose title and fixed-width flag it sets); null when none is installed.
  virtual QWidget *createFilmstripContent(QWidget *parent) { return nullptr; }
};
