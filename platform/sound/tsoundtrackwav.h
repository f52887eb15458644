#pragma once

// RIFF WAVE files: PCM of 8, 16, 24 and 32 bits and 32-bit float, mono or
// stereo. Chunks other than "fmt " and "data" are skipped.

#include "tsoundtrackreader.h"
#include "tsoundtrackwriter.h"

class TSoundTrackReaderWav final : public TSoundTrackReader {
public:
  explicit TSoundTrackReaderWav(const TFilePath &path) : TSoundTrackReader(path) {}
  TSoundTrackP load() override;

  // Parses a whole file held in memory; the path only names it in messages.
  // Throws TException for anything that is not a readable WAV.
  static TSoundTrackP read(const UCHAR *data, TINT64 size, const TFilePath &path);
};

class TSoundTrackWriterWav final : public TSoundTrackWriter {
public:
  explicit TSoundTrackWriterWav(const TFilePath &path) : TSoundTrackWriter(path) {}

protected:
  void write(QIODevice &out, const TSoundTrack &track) override;
};
