#pragma once

#include "tfilepath.h"

#include <QString>
#include <vector>

// A path as its user knows it, for messages: a numbered sequence ("sky..png",
// a name no file has) by the name its frames share, as an image sequence with
// the range of the frames given ("sky.png (image sequence, frames 1 - 12)");
// any other path as it is.
QString toUserText(const TFilePath &path, const std::vector<TFrameId> &frames = {});
