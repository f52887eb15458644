#pragma once

// A sound file used as a level: its path, the track read from it and the
// frame rate its frames are counted at.

#include "tsoundtrack.h"
#include "txshlevel.h"

class TXshSoundLevel final : public TXshLevel {
  TFilePath m_path;
  double m_frameRate;
  TSoundTrackP m_soundTrack;

public:
  explicit TXshSoundLevel(const std::wstring &name = std::wstring(), double frameRate = 24.0);
  ~TXshSoundLevel() override;

  TXshSoundLevel *getSoundLevel() override { return this; }

  TFilePath getPath() const override { return m_path; }
  void setPath(const TFilePath &path) { m_path = path; }
  double getFrameRate() const { return m_frameRate; }
  void setFrameRate(double fps) { m_frameRate = fps; }

  // Reads the track from the level's file (the path decoded by its scene)
  // through the sound library's reader of its type. A missing file, or a
  // type no reader is registered for, leaves the level without a track.
  // Throws TException, naming the file, for a file that cannot be read.
  void loadSoundTrack();
  void loadSoundTrack(const TFilePath &path);
  // Null until a track was read or set.
  TSoundTrackP getSoundTrack() const { return m_soundTrack; }
  void setSoundTrack(const TSoundTrackP &track) { m_soundTrack = track; }
  // The frames the track lasts at the level's frame rate, the last one
  // partly filled counted; 0 without a track.
  int getFrameCount() const;

  // Writes the track to the level's file / to path, replacing the file only
  // when complete. Throws TException naming the file on failure or when the
  // level has no track.
  void save() override;
  void save(const TFilePath &path);
};

typedef TSmartPointerT<TXshSoundLevel> TXshSoundLevelP;
