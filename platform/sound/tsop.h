#pragma once

// Operations that build a new sound track from others; the sources are left
// as they are. A null source gives a null result.

#include "tsoundtrack.h"

namespace TSop {

// The track with n silent samples inserted before sample `at` (clamped to
// the track; n <= 0 inserts nothing).
TSoundTrackP insertBlank(const TSoundTrackP &src, TINT32 at, TINT32 n);

// The track in another format: channels are duplicated or averaged, sample
// widths rescaled, and the rate changed by a band-limited resampler (nothing
// above the lower rate's Nyquist folds back). As long as the source in time,
// rounded to the sample. Throws TException for an invalid format.
TSoundTrackP convert(const TSoundTrackP &src, const TSoundTrackFormat &format);

// The format that holds both without loss: the higher rate, up to two
// channels, the wider samples. An empty (invalid) format holds nothing.
TSoundTrackFormat commonFormat(const TSoundTrackFormat &a, const TSoundTrackFormat &b);

// w1 * st1 + w2 * st2, clipped, in the format of st1 (st2 is converted to it),
// as long as the longer of the two. With one null source: a copy of the other.
TSoundTrackP mix(const TSoundTrackP &st1, const TSoundTrackP &st2, double w1 = 1.0,
                 double w2 = 1.0);

}  // namespace TSop
