#include "txshlevel.h"

#include "hookset.h"

#include <atomic>

namespace {
std::atomic<std::uint64_t> s_nextUniqueId{1};
}

TXshLevel::TXshLevel(const std::wstring &name)
    : m_uniqueId(s_nextUniqueId++), m_name(name), m_hookSet(new HookSet) {}

TXshLevel::~TXshLevel() = default;
