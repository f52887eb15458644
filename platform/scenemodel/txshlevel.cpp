#include "txshlevel.h"

#include "hookset.h"

TXshLevel::TXshLevel(const std::wstring &name) : m_name(name), m_hookSet(new HookSet) {}

TXshLevel::~TXshLevel() = default;
