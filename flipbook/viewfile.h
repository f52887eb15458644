#pragma once

#include "tfilepath.h"

class FlipBook;
class TSoundTrack;

// Opens a file in a flipbook and returns the flipbook; null when the file
// cannot be viewed. With no flipbook given one is taken from the pool; a
// given one is reset unless appending. from and to of -1 show the whole
// level; step and shrink of -1 take the "viewStep" and "viewShrink"
// preferences. isOutput marks the program's own render output, which goes to
// the open flipbook already showing that file when there is one. The file is
// added first to the recent images.
FlipBook *viewFile(const TFilePath &path, int from = -1, int to = -1, int step = -1,
                   int shrink = -1, TSoundTrack *snd = nullptr, FlipBook *flipbook = nullptr,
                   bool append = false, bool isOutput = false);
