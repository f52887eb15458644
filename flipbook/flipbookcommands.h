#pragma once

// Installs the flipbook's parts in the folders below: the content of
// "FlipBook" panels, the pool behind MI_OpenFileViewer, the script console's
// view() and the pool's history in the settings. Once, before the main window
// is built.
void installFlipbookServices();
