#pragma once

// Variants of a name that clashes: "name_2", "name_3", ... A name that
// already ends in "_<number>" goes on from that number ("A_4" gives "A_5").

#include "namebuilder.h"

class NameModifier final : public NameBuilder {
  std::wstring m_base;
  int m_index;

public:
  explicit NameModifier(const std::wstring &name);
  // Never the name itself.
  std::wstring getNext() override;
};
