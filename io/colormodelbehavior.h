#pragma once

// How io asks the user to combine a colour model's palette with the current
// one. The question itself is a dialog of a folder above io, which installs
// itself here at start-up (InstalledParts<ColorModelBehavior>::install).

#include "installedparts.h"

#include "palettecmd.h"

#include "tfilepath.h"

#include <set>

class QWidget;

class ColorModelBehavior {
public:
  virtual ~ColorModelBehavior() = default;

  // Asks about loading the files as colour models, over parent. config comes
  // in with the caller's values and receives the answer; false when the user
  // cancelled.
  // Without an installed dialog nobody can be asked: the caller's values
  // stand, as for a palette that may not be asked about.
  virtual bool ask(const std::set<TFilePath> &paths,
                   PaletteCmd::ColorModelLoadingConfiguration &config, QWidget *parent) {
    (void)paths;
    (void)config;
    (void)parent;
    return true;
  }

  static ColorModelBehavior *instance() { return InstalledParts<ColorModelBehavior>::get(); }
  // Not owned; it outlives every caller. Null goes back to the default.
  static void install(ColorModelBehavior *behavior) {
    InstalledParts<ColorModelBehavior>::install(behavior);
  }
};
