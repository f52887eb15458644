#pragma once

// The level strip's selection of frames of the current level; while current
// it binds the frame commands.

#include "levelframesselection.h"

class TFilmstripSelection final : public LevelFramesSelection {
public:
  TFilmstripSelection();
  ~TFilmstripSelection() override;
};
