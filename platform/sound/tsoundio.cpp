#include "tsoundio.h"

#include "tsoundtrackaiff.h"
#include "tsoundtrackffmpeg.h"
#include "tsoundtrackwav.h"

void initSoundIo() {
  TSoundTrackReader::define("wav",
                            [](const TFilePath &fp) { return new TSoundTrackReaderWav(fp); });
  TSoundTrackWriter::define("wav",
                            [](const TFilePath &fp) { return new TSoundTrackWriterWav(fp); });
  for (const char *ext : {"aiff", "aif", "aifc"}) {
    TSoundTrackReader::define(ext,
                              [](const TFilePath &fp) { return new TSoundTrackReaderAiff(fp); });
    TSoundTrackWriter::define(ext,
                              [](const TFilePath &fp) { return new TSoundTrackWriterAiff(fp); });
  }
  // Read only: the compressed formats are the user's files, never written.
  for (const std::string &ext : TSoundTrackReaderFfmpeg::extensions())
    TSoundTrackReader::define(
        ext, [](const TFilePath &fp) { return new TSoundTrackReaderFfmpeg(fp); });
}
