#pragma once

// Generators of candidate names, asked one after the other until a free one
// turns up.

#include <string>

class NameBuilder {
public:
  virtual ~NameBuilder();
  virtual std::wstring getNext() = 0;

  // A new builder (the caller deletes it). From an empty name it generates
  // "A", "B", ... "Z", "AA", ...; from a name it proposes the name itself
  // first, then the variants of NameModifier.
  static NameBuilder *getBuilder(const std::wstring &levelName);
};
