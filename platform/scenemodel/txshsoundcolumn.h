#pragma once

// A column of sound clips. This holds the cells only: each row of a clip is a
// cell of the sound level whose frame number is the row's offset in the
// sound. Playback, scrubbing and waveforms come with the sound library.

#include "txshcellcolumn.h"

class TXshSoundColumn final : public TXshCellColumn {
  double m_volume = 0.4;

public:
  TXshSoundColumn();
  ~TXshSoundColumn() override;

  TXshSoundColumn *getSoundColumn() override { return this; }
  ColumnType getColumnType() const override { return eSoundType; }
  TXshColumn *clone() const override;
  bool canBeParent() const override { return false; }
  bool canSetCell(const TXshCell &cell) const override;

  // The stored cell of the row: a sound level and the row's offset in it.
  TXshCell getSoundCell(int row) const { return getCell(row, false, false); }

  // Makes the column's clips those of another sound column.
  void assignLevels(const TXshSoundColumn *other);

  double getVolume() const { return m_volume; }
  // Clamped to 0..1.
  void setVolume(double volume);
};

typedef TSmartPointerT<TXshSoundColumn> TXshSoundColumnP;
