#pragma once

// Puts the level strip's frame and cast commands behind the services the
// sheet and the scene documents call. The program does it at start-up; a test
// that exercises those callers calls it itself.
void installLevelStripServices();
