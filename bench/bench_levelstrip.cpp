// The level strip: painting one viewport of a 2,000-frame raster level read
// from disk, scrolling it through while the icons arrive, and inserting a
// frame into a level exposed over a large sheet, with its undo.

#include "benchscene.h"

#include <QApplication>

// ---- the strip's painting and scrolling (owner p1) ----

// ---- end owner p1

// ---- insert with renumber sync and its undo (owner p5) ----

// ---- end owner p5

int main(int argc, char **argv) { return runBenchScene(argc, argv); }
