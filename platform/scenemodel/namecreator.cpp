#include "namecreator.h"

NameCreator::~NameCreator() = default;

std::wstring NameCreator::getNext() {
  size_t i = 0;
  while (i < m_s.size() && m_s[i] == 25) m_s[i++] = 0;
  if (i == m_s.size())
    m_s.push_back(0);
  else
    ++m_s[i];
  std::wstring name;
  for (auto it = m_s.rbegin(); it != m_s.rend(); ++it) name += wchar_t(L'A' + *it);
  return name;
}
