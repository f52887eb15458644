#pragma once

// Generates the names "A", "B", ... "Z", "AA", "AB", ... "AZ", "BA", ... in
// the order of spreadsheet columns.

#include "namebuilder.h"

#include <vector>

class NameCreator : public NameBuilder {
protected:
  // The current name as digits 0..25 ("A".."Z"), least significant first;
  // empty before the first name.
  std::vector<int> m_s;

public:
  ~NameCreator() override;
  // Moves to the next name and returns it; the first call gives "A".
  std::wstring getNext() override;
};
