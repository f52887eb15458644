#pragma once

// One cell of the xsheet: a level and the frame id of one of its drawings.
// A cell without a level is empty, whatever its frame id.

#include "timage.h"
#include "tfilepath.h"
#include "txshlevel.h"

class TPalette;

class TXshCell {
public:
  TXshLevelP m_level;
  TFrameId m_frameId;

  TXshCell() = default;
  TXshCell(const TXshLevelP &level, const TFrameId &fid) : m_level(level), m_frameId(fid) {}

  // Emptiness looks at the level only: compare with isEmpty(), not with a
  // default cell, since two empty cells differ when their frame ids do.
  bool isEmpty() const { return !m_level; }
  TFrameId getFrameId() const { return m_frameId; }

  // The same level object and equal frame ids (number and letter).
  bool operator==(const TXshCell &c) const {
    return m_level == c.m_level && m_frameId == c.m_frameId;
  }
  bool operator!=(const TXshCell &c) const { return !(*this == c); }

  // The level as that kind, or null.
  TXshSimpleLevel *getSimpleLevel() const;
  TXshChildLevel *getChildLevel() const;
  TXshSoundLevel *getSoundLevel() const;
  TXshSoundTextLevel *getSoundTextLevel() const;
  TXshZeraryFxLevel *getZeraryFxLevel() const;
  TXshPaletteLevel *getPaletteLevel() const;

  // The drawing of a drawing level's cell; empty for any other cell.
  TImageP getImage(bool toBeModified, int subsampling = 0) const;
  // The palette of a drawing level or of a palette level; null otherwise.
  TPalette *getPalette() const;
};
