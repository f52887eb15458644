#include "flexiblenamecreator.h"

bool FlexibleNameCreator::setCurrent(std::wstring current) {
  if (current.empty() || current.size() > 2) return false;
  for (wchar_t c : current)
    if (c < L'A' || c > L'Z') return false;
  m_s.clear();
  for (auto it = current.rbegin(); it != current.rend(); ++it) m_s.push_back(int(*it - L'A'));
  return true;
}

std::wstring FlexibleNameCreator::getPrevious() {
  if (m_s.empty() || (m_s.size() == 1 && m_s[0] == 0)) {
    m_s.assign(2, 25);
  } else {
    size_t i = 0;
    for (; i < m_s.size(); ++i) {
      if (--m_s[i] >= 0) break;
      m_s[i] = 25;
    }
    if (i == m_s.size()) m_s.pop_back();
  }
  std::wstring name;
  for (auto it = m_s.rbegin(); it != m_s.rend(); ++it) name += wchar_t(L'A' + *it);
  return name;
}
