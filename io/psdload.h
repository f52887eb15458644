#pragma once

// Layered PSD files brought into the scene: the options dialog's answers
// turned into levels, columns and sub-xsheets.

#include "iocommand.h"

class PsdSettingsPopup;

namespace IoCmd {

// The driver's branch for one PSD file: asks the PSD options (one dialog for
// the whole run) and loads what they say. Returns the number of levels
// loaded; a cancelled dialog loads nothing. With updateRecentFile the file
// joins the recent levels.
int loadPsdFile(LoadResourceArguments &args, const TFilePath &path, bool updateRecentFile);

// Loads the layers of the file popup was set up and run for, moving row0 and
// col0 of args and appending to its loadedLevels.
int loadPSDResource(LoadResourceArguments &args, bool updateRecentFile, PsdSettingsPopup *popup);

}  // namespace IoCmd
