#include "filebrowser.h"

// Rename as level: one file or numbered sequence renamed, or copied, under a
// new level name.

void FileBrowser::renameAsKravoLevel() {}
