#pragma once

// Writes the frames a cleanup run makes into a level's file: the frames the
// file already holds stay, each updated frame replaces or joins them, and the
// file is replaced whole, through the level writers' safe save, when closed.

#include "tfilepath.h"
#include "timage.h"
#include "txshsimplelevel.h"
#include "wbnio.h"

#include <exception>
#include <functional>
#include <map>
#include <set>

class LevelUpdater {
public:
  LevelUpdater() = default;
  ~LevelUpdater();

  // Prepares writing sl at its path (decoded by its scene). Throws
  // TException when there is no path or the existing file cannot be read.
  void open(TXshSimpleLevel *sl);
  bool opened() const { return bool(m_out); }
  // Whether a file is written at close (always, once opened).
  bool hasLevelWriter() const { return opened(); }
  TFilePath path() const { return m_path; }

  // Whether close replaces the level's palette file.
  void setOverwritePaletteFlag(bool overwrite) { m_overwritePalette = overwrite; }
  // Keeps image as fid's frame of the file. The image stays the caller's:
  // detach copies it.
  void update(const TFrameId &fid, const TImageP &image);
  // The same with an image that nobody else holds or changes: written as it
  // is, never copied.
  void updateOwned(const TFrameId &fid, const TImageP &image);
  // For a wbn level: fid's frame as WbnIo::encode gave it for path(),
  // written as it is. The frames the file already holds and no update
  // replaces are then kept as stored, never decoded.
  void updateEncoded(const TFrameId &fid, const WbnIo::EncodedFrame &frame);
  // fid's frame could not be encoded, for the reason error holds: close
  // then throws it (the first in frame order) and writes nothing.
  void updateFailed(const TFrameId &fid, std::exception_ptr error);
  // Writes the file and forgets the level; closed whatever happens. Throws
  // TException with the reason when the file could not be written (the
  // previous file is then kept).
  void close();
  // close in two halves: the updater lets go of the level here, on the
  // thread that fed it (the palette and the frames given by update copied
  // as the run left them), and the returned job writes the file on any
  // thread, throwing as close does, and lets go of the frames there. An
  // updater not open gives a job that writes nothing.
  std::function<void()> detach();

private:
  // Drops what any update gave for fid (an image given is let go).
  void forget(const TFrameId &fid);

  TXshSimpleLevelP m_source;
  TXshSimpleLevelP m_out;
  TFilePath m_path;
  bool m_overwritePalette = true;
  // The frames given by update, which detach copies.
  std::set<TFrameId> m_updated;
  // The frames given as images, and those given encoded or failed.
  std::set<TFrameId> m_images;
  std::map<TFrameId, WbnIo::EncodedFrame> m_encoded;
  std::map<TFrameId, std::exception_ptr> m_failed;
};
