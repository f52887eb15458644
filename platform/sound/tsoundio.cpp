#include "tsoundio.h"

#include "tsoundtrackaiff.h"
#include "tsoundtrackwav.h"

void initSoundIo() {
  TSoundTrackReader::define("wav",
                            [](const TFilePath &fp) { return new TSoundTrackReaderWav(fp); });
  TSoundTrackWriter::define("wav",
                            [](const TFilePath &fp) { return new TSoundTrackWriterWav(fp); });
  for (const char *ext : {"aiff", "aif"}) {
    TSoundTrackReader::define(ext,
                              [](const TFilePath &fp) { return new TSoundTrackReaderAiff(fp); });
    TSoundTrackWriter::define(ext,
                              [](const TFilePath &fp) { return new TSoundTrackWriterAiff(fp); });
  }
}
