#include "txshchildlevel.h"

TXshChildLevel::TXshChildLevel(TXsheet *xsheet) : m_xsheet(xsheet) { setType(CHILD_XSHLEVEL); }

TXshChildLevel::~TXshChildLevel() = default;
