#pragma once

// Ids under which the match-line and merge undo records keep their copies of
// drawings in the image cache.

#include "tfilepath.h"

#include <QString>

// kind, run, "-", the frame number and its letter: frames 12 and 12a never
// share a copy.
inline QString backupCacheId(const char *kind, int run, const TFrameId &fid) {
  return QString("%1%2-%3%4").arg(kind).arg(run).arg(fid.getNumber()).arg(fid.getLetter());
}
