#pragma once

// Fills the version-control front end's dialog factory with the real dialogs.
void installVersionControlDialogs();
