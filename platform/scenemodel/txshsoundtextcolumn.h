#pragma once

// A column whose cells show the frames of a sound-text level (lip-sync
// and dialogue texts).

#include "txshcellcolumn.h"

#include <QList>
#include <QString>

class TXshSoundTextColumn final : public TXshCellColumn {
public:
  TXshSoundTextColumn();
  ~TXshSoundTextColumn() override;

  TXshSoundTextColumn *getSoundTextColumn() override { return this; }
  ColumnType getColumnType() const override { return eSoundTextType; }
  TXshColumn *clone() const override;
  bool canBeParent() const override { return false; }
  bool canSetCell(const TXshCell &cell) const override;

  // A new sound-text level holding the texts, exposed one text per row from
  // row (frame i + 1 shows text i); equal neighbouring texts share a frame.
  void createSoundTextLevel(int row, const QList<QString> &texts);
};

typedef TSmartPointerT<TXshSoundTextColumn> TXshSoundTextColumnP;
