#include "fileselection.h"

// The scene commands of the file selection: collecting assets, importing
// scenes into the current project, exporting scenes into another project,
// and exporting the open scene.

void FileSelection::collectAssets() {}

void FileSelection::importScenes() {}

void FileSelection::exportScenes() {}

void FileSelection::exportScene(TFilePath scenePath) { Q_UNUSED(scenePath); }
