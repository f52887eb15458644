#include "namemodifier.h"

NameModifier::NameModifier(const std::wstring &name) : m_base(name), m_index(2) {
  size_t underscore = name.find_last_of(L'_');
  if (underscore == std::wstring::npos || underscore + 1 >= name.size()) return;
  std::wstring digits = name.substr(underscore + 1);
  if (digits.size() > 9 || digits.find_first_not_of(L"0123456789") != std::wstring::npos) return;
  m_base  = name.substr(0, underscore);
  m_index = std::stoi(digits) + 1;
}

std::wstring NameModifier::getNext() { return m_base + L"_" + std::to_wstring(m_index++); }
