#pragma once

// Movies (TFileType::movieExtensions(): "mp4", "webm", "gif", "apng", ...) read as raster levels of frames
// 1..N through Debian's ffprobe and ffmpeg programs (see FfmpegProcess).
// Frames are decoded in runs of several into a cache of bounded size, so
// stepping through a movie starts ffmpeg once per run, not once per frame.

#include "tgeometry.h"
#include "tlevelio.h"
#include "traster.h"

#include <QString>

#include <string>
#include <vector>

class MovieDecoder;

class MovieLevelReader final : public TLevelReader {
  TSmartPointerT<MovieDecoder> m_decoder;

public:
  struct Info {
    int m_frameCount = 0;
    TDimension m_size;
    double m_frameRate = 0;
    // The ffmpeg decoder to name, or empty for its default: ffmpeg's own
    // VP8 and VP9 decoders drop the alpha that WebM keeps beside the picture.
    QString m_decoder;
  };

  explicit MovieLevelReader(const TFilePath &path);
  ~MovieLevelReader() override;

  // Frames 1..N, without images. Throws TImageException when the file is
  // missing or no movie, or ffprobe is missing or fails.
  TLevelP loadInfo() override;
  // Null outside 1..N (past N only once loadInfo() has run). Its load()
  // throws TImageException as loadInfo() does, or for a frame past the end.
  TSmartPointerT<TImageReader> getFrameReader(const TFrameId &fid) override;

  // The first video stream's exact frame count, size, frame rate and the
  // decoder that keeps its alpha, by ffprobe; throws as loadInfo() does.
  static Info probe(const TFilePath &path);

  // The extensions read here.
  static const std::vector<std::string> &extensions();
};
