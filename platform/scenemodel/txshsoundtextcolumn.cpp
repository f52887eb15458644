#include "txshsoundtextcolumn.h"

#include "txshsoundtextlevel.h"

TXshSoundTextColumn::TXshSoundTextColumn() = default;

TXshSoundTextColumn::~TXshSoundTextColumn() = default;

TXshColumn *TXshSoundTextColumn::clone() const {
  TXshSoundTextColumn *column = new TXshSoundTextColumn;
  copyCellsTo(column);
  return column;
}

bool TXshSoundTextColumn::canSetCell(const TXshCell &cell) const {
  return cell.isEmpty() || cell.getSoundTextLevel();
}

void TXshSoundTextColumn::createSoundTextLevel(int row, const QList<QString> &texts) {
  if (row < 0) return;
  TXshSoundTextLevelP level(new TXshSoundTextLevel);
  TXshLevelP handle(level.getPointer());
  int frame = 0;
  for (int i = 0; i < texts.size(); ++i) {
    if (i == 0 || texts[i] != texts[i - 1]) level->setFrameText(frame++, texts[i]);
    setCell(row + i, TXshCell(handle, TFrameId(frame)));
  }
}
