#pragma once

// Layered PSD files brought into the scene: the options dialog's answers
// turned into levels, columns and sub-xsheets.

#include "iocommand.h"

class PsdSettingsPopup;

namespace IoCmd {

// The driver's branch for one PSD file: asks the PSD options (one dialog for
// the whole run) and loads what they say. Returns the number of levels
// loaded; a cancelled dialog, or a file the reader refused, loads nothing.
// With updateRecentFile the file joins the recent levels.
int loadPsdFile(LoadResourceArguments &args, const TFilePath &path, bool updateRecentFile);

// Loads the layers of the file popup was set up and run for, moving row0 and
// col0 of args and appending to its loadedLevels. Groups made sub-xsheets
// take their column by the placement rule at row0; everything is recorded in
// the caller's undo block.
int loadPSDResource(LoadResourceArguments &args, bool updateRecentFile, PsdSettingsPopup *popup);

// The PSD options dialog of the run, made on first use as a child of the
// main window; its choices stay from one file to the next.
PsdSettingsPopup *psdSettingsPopup();

}  // namespace IoCmd
