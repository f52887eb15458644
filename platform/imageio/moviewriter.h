#pragma once

// Movies written through Debian's ffmpeg program (ffmpegprocess.h): frames go
// to the encoder as raw RGBA on its input, in the order they are saved. The
// movie is encoded under a temporary name beside the target and moved into
// place by close(); a writer dropped before that (a cancelled or failed
// render) stops the encoder, removes the temporary file and leaves an
// earlier movie untouched. So whoever writes a level through TLevelWriterP
// must call close() on a MovieLevelWriter, or no movie is made.

#include "tlevelio.h"

#include <QString>
#include <QStringList>

#include <memory>

class MovieLevelWriter final : public TLevelWriter {
public:
  // properties: the format's options (Tiio::makeWriterProperties), not owned.
  MovieLevelWriter(const TFilePath &path, TPropertyGroup *properties);
  ~MovieLevelWriter() override;

  // The movie's extensions: "mp4", "webm", "gif", "mov", "avi".
  static QStringList extensions();
  static bool isMovieExtension(const std::string &ext);

  // A WAV file muxed in as the movie's sound; set before the first frame
  // (later calls change nothing). Not used by "gif". With a sample count (at
  // the WAV's rate, the pictures' length) the sound is padded or cut to it
  // exactly; without, to the pictures' end give or take a packet.
  void setAudioFile(const QString &wavPath, qint64 sampleCount = -1);
  // Frames per second; set before the first frame.
  void setFrameRate(double fps) override;

  // Frames must be saved in order, each once; every frame has the size of
  // the first (others are placed centred on a transparent frame of that
  // size), and movies show them over black. The frame id only orders them;
  // frames without a number (TFrameId::NO_FRAME) follow one another. A
  // frame's save() throws TImageException when the image is no full-colour
  // raster, comes out of order, or the encoder already failed; it waits
  // while the encoder is a few frames behind. Frame writers may be used on
  // any thread, one at a time.
  TSmartPointerT<TImageWriter> getFrameWriter(const TFrameId &fid) override;
  // Ends the movie once every frame is saved: waits for the encoder and
  // moves the movie into place. Throws TException (with errorString()) when
  // the encoder failed; the target is then left as it was.
  void close();

  // Why the encoder failed, with its last error lines; empty while all is well.
  QString errorString() const;

private:
  class Imp;
  class FrameWriter;
  // Frame writers hold it weakly: one that outlives this writer fails.
  std::shared_ptr<Imp> m_imp;
};

// Registers the movie writers with the level I/O registry (initImageIo does).
void defineMovieWriters();
