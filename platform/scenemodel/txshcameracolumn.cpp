#include "txshcameracolumn.h"

TXshCameraColumn::TXshCameraColumn() = default;

TXshCameraColumn::~TXshCameraColumn() = default;
