#pragma once

// Registers the program's pictures and icons (":Resources/<name>.svg"); a
// static library's resources are not registered until this runs. Safe to
// call more than once.
void initQuilboResources();
