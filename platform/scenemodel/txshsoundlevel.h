#pragma once

// A sound file used as a level: its path, the track read from it and the
// frame rate its frames are counted at.

#include "tsoundtrack.h"
#include "txshlevel.h"

#include <map>
#include <utility>
#include <vector>

class Orientation;

class TXshSoundLevel final : public TXshLevel {
  TFilePath m_path;
  double m_frameRate;
  TSoundTrackP m_soundTrack;

  // The waveform by pixel of the frame axis, for one frame size and track
  // width; blocks of pixels are read from the samples on first use.
  struct PixelValues {
    double m_samplesPerPixel = 0;
    double m_half            = 0;
    int m_pixelCount         = 0;
    std::vector<std::vector<std::pair<float, float>>> m_blocks;
  };
  mutable std::map<std::pair<int, int>, PixelValues> m_pixelValues;

public:
  explicit TXshSoundLevel(const std::wstring &name = std::wstring(), double frameRate = 24.0);
  ~TXshSoundLevel() override;

  TXshSoundLevel *getSoundLevel() override { return this; }

  TFilePath getPath() const override { return m_path; }
  void setPath(const TFilePath &path) { m_path = path; }
  double getFrameRate() const { return m_frameRate; }
  void setFrameRate(double fps) {
    m_frameRate = fps;
    m_pixelValues.clear();
  }

  // Reads the track from the level's file (the path decoded by its scene)
  // through the sound library's reader of its type. A missing file leaves
  // the level without a track. Throws TException, naming the file and the
  // reason, for a file that cannot be read or a type no reader is
  // registered for.
  void loadSoundTrack();
  void loadSoundTrack(const TFilePath &path);
  // Null until a track was read or set.
  TSoundTrackP getSoundTrack() const { return m_soundTrack; }
  void setSoundTrack(const TSoundTrackP &track) {
    m_soundTrack = track;
    m_pixelValues.clear();
  }
  // The frames the track lasts at the level's frame rate, the last one
  // partly filled counted; 0 without a track.
  int getFrameCount() const;
  // The frame ids of cells that show the whole sound, one per frame: a sound
  // column reads them as offsets into the sound, so they count from 0.
  std::vector<TFrameId> getCellFrameIds() const;

  // The lowest and highest sample (over all channels) at one pixel of the
  // frame axis, the sound's first frame starting at pixel 0 and each frame
  // as long as the orientation's cells, as distances in pixels from the axis
  // of the orientation's sound track (full scale is half the track's width).
  // (0, 0) and false outside the track. Kept per frame size, so a repaint
  // reads no samples.
  bool getValueAtPixel(const Orientation *o, int pixel, std::pair<double, double> &values) const;

  // Writes the track to the level's file / to path, replacing the file only
  // when complete. Throws TException naming the file on failure or when the
  // level has no track.
  void save() override;
  void save(const TFilePath &path);
};

typedef TSmartPointerT<TXshSoundLevel> TXshSoundLevelP;
