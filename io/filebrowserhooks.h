#pragma once

// What the document operations need of the file browser, which lives in a
// folder above this one and installs itself here at start-up. Until it does,
// the calls do nothing.

#include "tfilepath.h"

#include <vector>

namespace FileBrowserHooks {

// The shared folder model re-reads folder and every browser showing exactly
// that folder lists it again.
void refreshFolder(const TFilePath &folder);

// When the current selection is the browser's file selection: its paths in
// selection order, and true. Otherwise false.
bool getSelectedFiles(std::vector<TFilePath> &files);

}  // namespace FileBrowserHooks
