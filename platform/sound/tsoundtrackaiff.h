#pragma once

// AIFF files (big-endian PCM) and uncompressed AIFF-C ("NONE", "twos", and
// "fl32" for 32-bit float), mono or stereo.

#include "tsoundtrackreader.h"
#include "tsoundtrackwriter.h"

class TSoundTrackReaderAiff final : public TSoundTrackReader {
public:
  explicit TSoundTrackReaderAiff(const TFilePath &path) : TSoundTrackReader(path) {}
  TSoundTrackP load() override;

  // Parses a whole file held in memory; the path only names it in messages.
  // Throws TException for anything that is not a readable AIFF.
  static TSoundTrackP read(const UCHAR *data, TINT64 size, const TFilePath &path);
};

class TSoundTrackWriterAiff final : public TSoundTrackWriter {
public:
  explicit TSoundTrackWriterAiff(const TFilePath &path) : TSoundTrackWriter(path) {}

protected:
  // Float tracks are written as AIFF-C "fl32", the others as plain AIFF.
  void write(QIODevice &out, const TSoundTrack &track) override;
};
