#include "txshzeraryfxlevel.h"

TXshZeraryFxLevel::TXshZeraryFxLevel() { setType(ZERARYFX_XSHLEVEL); }

TXshZeraryFxLevel::~TXshZeraryFxLevel() = default;
