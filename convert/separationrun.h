#pragma once

// Colour separation of whole levels: reads a source level frame by frame and
// writes up to four output levels beside each other.

#include "separationsettings.h"
#include "tfilepath.h"
#include "timage.h"

#include <QString>

#include <vector>

namespace ImageUtils {
class FrameTaskNotifier;
}

namespace SeparationRun {

// Appends the ids of the level's frames at positions from .. to (from 1);
// from = -1 takes every frame. The bounds are swapped when reversed and kept
// inside 1 .. frame count, so no position leaves the level.
void getFrameIds(int from, int to, const TLevelP &level, std::vector<TFrameId> &frames);

// The output of a source: moved into the save-in folder, named after the
// source with the suffix, of the given type; a frame sequence stays one.
TFilePath outputPath(const TFilePath &source, const TFilePath &saveIn, const QString &suffix,
                     const QString &format);

struct Result {
  bool ok = true;
  QString error;  // why the level was refused or stopped
  int framesWritten = 0;
};

// Separates the frames from .. to of the source into the outputs switched on
// in the settings (sub 3 also selects four colours), in the folder saveIn
// (already decoded). The notifier's abort flag is read before every frame;
// progress goes out as the percentage of the level done. Frames that are not
// full-colour rasters are skipped. Reader and writer failures end the level
// and come back in the result; what was written stays.
Result separateLevel(const TFilePath &source, int from, int to, int frameRate,
                     const SeparationSettings &settings, const TFilePath &saveIn,
                     ImageUtils::FrameTaskNotifier *notifier);

// The preview: the source frame and the outputs of the separation in preview
// form (the mask and alpha switches apply). sub3 is filled only when the sub 3
// output is on. False, with every handle untouched, when the frame does not
// load as a full-colour raster.
bool preview(const TFilePath &source, const TFrameId &fid, const SeparationSettings &settings,
             TRaster32P &org, TRaster32P &main, TRaster32P &sub1, TRaster32P &sub2,
             TRaster32P &sub3);

}  // namespace SeparationRun
