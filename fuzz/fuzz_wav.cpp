// Feeds arbitrary bytes to the WAV reader: it must throw TException or
// return a track, never read out of bounds or allocate beyond the input.

#include "texception.h"
#include "tsoundtrack.h"
#include "tsoundtrackwav.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  try {
    const TSoundTrackP track =
        TSoundTrackReaderWav::read(data, TINT64(size), TFilePath("fuzz.wav"));
    // Touch every sample, so a track larger than its buffer shows up.
    double min, max;
    for (int c = 0; c < track->getChannelCount(); ++c)
      track->getMinMaxValue(0, track->getSampleCount() - 1, min, max, c);
  } catch (const TException &) {
  }
  return 0;
}
