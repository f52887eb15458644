#pragma once

// "Save Palette": writes the current level palette to a palette file of the
// user's choice (command MI_SavePaletteAs).

#include "filebrowserpopup.h"

class SavePaletteAsPopup : public FileBrowserPopup {
  Q_OBJECT

public:
  SavePaletteAsPopup();

protected:
  // The current project's folder.
  void initFolder() override;
  // Writes the palette (without its reference-image path) and marks it
  // clean; false keeps the dialog open: a type other than "qsd", a refused
  // overwrite, or a failed write (reported, the palette stays modified).
  bool execute() override;
};
