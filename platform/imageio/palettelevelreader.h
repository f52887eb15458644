#pragma once

// A palette file ("qsd", or the old "plt") seen as a level: no frames, only
// its palette.

#include "tlevelio.h"
#include "tpalette.h"

#include <QMutex>

class PaletteLevelReader final : public TLevelReader {
  QMutex m_mutex;
  TPaletteP m_palette;

public:
  explicit PaletteLevelReader(const TFilePath &path);

  // A level without frames holding the palette; throws TException for a
  // missing or damaged file.
  TLevelP loadInfo() override;
  TPalette *getPalette() override;
};
