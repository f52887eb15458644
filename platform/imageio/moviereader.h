#pragma once

// Movies (TFileType::movieExtensions(): "mp4", "webm", "gif", "apng", ...) read as raster levels of frames
// 1..N through Debian's ffprobe and ffmpeg programs (see FfmpegProcess).
// Frames are decoded by one ffmpeg stream that reads on as the frames are
// asked for, into a cache of bounded size: stepping through a movie starts
// ffmpeg once and decodes each frame once. Movies of more than 8 bits a
// channel (10-bit H.264, ProRes 4444) give 64-bit rasters, others 32-bit.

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
    // More than 8 bits a channel: frames come as TRaster64P.
    bool m_deep = false;
  };

  explicit MovieLevelReader(const TFilePath &path);
  ~MovieLevelReader() override;

  // Frames 1..N, without images. Throws TImageException when the file is
  // missing or no movie, or ffprobe is missing or fails.
  TLevelP loadInfo() override;
  // Null outside 1..N (past N only once loadInfo() has run). Its load()
  // throws TImageException as loadInfo() does, or for a frame past the end.
  TSmartPointerT<TImageReader> getFrameReader(const TFrameId &fid) override;

  // The first video stream's frame count (its packets, bounded by what the
  // file's size can hold), size, depth, frame rate and the decoder that
  // keeps its alpha, by ffprobe; throws as loadInfo() does, and for a count
  // the file cannot hold.
  static Info probe(const TFilePath &path);

  // The extensions read here.
  static const std::vector<std::string> &extensions();
};
