#pragma once

// Frame lists written back as text, in the form string2Indexes reads.

#include "tfilepath.h"

#include <QString>

#include <set>

// The frame numbers as comma-separated runs ("1-3, 5"); letter suffixes are
// not written, so 1 and 1a break a run ("1, 1-2" for 1, 1a, 2).
QString indexes2string(std::set<TFrameId> fids);
