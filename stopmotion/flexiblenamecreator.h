#pragma once

// The generated level names (A..Z, AA..ZZ) stepped both ways from any
// such name.

#include "namecreator.h"

#include <string>

class FlexibleNameCreator final : public NameCreator {
public:
  // False, with the current name unchanged, unless the name is one or two
  // capital letters.
  bool setCurrent(std::wstring current);
  // Moves one name back; "A" wraps to "ZZ".
  std::wstring getPrevious();
};
