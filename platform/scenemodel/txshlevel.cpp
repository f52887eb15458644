#include "txshlevel.h"

TXshLevel::~TXshLevel() = default;
