#include "txshlevelcolumn.h"

TXshLevelColumn::TXshLevelColumn() = default;

TXshLevelColumn::~TXshLevelColumn() = default;
