#pragma once

// The data files that file segments of curves read: plain text, one line per
// frame from frame 0 on, fields apart by blanks, commas or semicolons. Lines
// that are empty or start with "#" are no frames (the curve export writes
// such a header).

#include "tfilepath.h"

#include <string>

namespace CurveDataFile {

// Field fieldIndex (0 is the first) of the file at the 0-based frame; a
// fractional frame lies between two lines, a frame before the first line or
// after the last reads that line. False, with the reason in error, when the
// file cannot be read, holds no frame or the line lacks the field. Files
// are read once while they do not change; any thread may ask.
bool value(const TFilePath &path, int fieldIndex, double frame, double &value,
           std::string &error);

}  // namespace CurveDataFile
