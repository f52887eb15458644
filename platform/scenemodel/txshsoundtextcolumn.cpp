#include "txshsoundtextcolumn.h"

TXshSoundTextColumn::TXshSoundTextColumn() = default;

TXshSoundTextColumn::~TXshSoundTextColumn() = default;
