#pragma once

// Compressed sound files (MP3, Ogg Vorbis, FLAC, M4A/AAC) read through
// Debian's ffmpeg program: ffprobe tells the stream's layout, ffmpeg decodes
// it to PCM. The limits are those of WAV files: one or two channels, a rate
// up to TSoundTrackFormat::MaxSampleRate and at most 2 GB of samples.

#include "tsoundtrackreader.h"

#include <string>
#include <vector>

class TSoundTrackReaderFfmpeg final : public TSoundTrackReader {
public:
  explicit TSoundTrackReaderFfmpeg(const TFilePath &path) : TSoundTrackReader(path) {}

  // Throws TException naming the file: missing, not a sound ffmpeg can read,
  // cut short of the length it declares, beyond the limits, or ffmpeg absent.
  TSoundTrackP load() override;

  // The extensions read this way.
  static const std::vector<std::string> &extensions();
};
