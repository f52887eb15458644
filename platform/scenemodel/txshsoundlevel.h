#pragma once

// A sound file used as a level.

#include "txshlevel.h"

class TXshSoundLevel final : public TXshLevel {
  TFilePath m_path;
  double m_frameRate;

public:
  explicit TXshSoundLevel(const std::wstring &name = std::wstring(), double frameRate = 24.0);
  ~TXshSoundLevel() override;

  TXshSoundLevel *getSoundLevel() override { return this; }

  TFilePath getPath() const override { return m_path; }
  void setPath(const TFilePath &path) { m_path = path; }
  double getFrameRate() const { return m_frameRate; }
  void setFrameRate(double fps) { m_frameRate = fps; }
};

typedef TSmartPointerT<TXshSoundLevel> TXshSoundLevelP;
