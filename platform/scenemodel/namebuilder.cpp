#include "namebuilder.h"

#include "namecreator.h"
#include "namemodifier.h"

namespace {

class NameThenVariants final : public NameBuilder {
  std::wstring m_name;
  bool m_nameGiven = false;
  NameModifier m_modifier;

public:
  explicit NameThenVariants(const std::wstring &name) : m_name(name), m_modifier(name) {}
  std::wstring getNext() override {
    if (m_nameGiven) return m_modifier.getNext();
    m_nameGiven = true;
    return m_name;
  }
};

}  // namespace

NameBuilder::~NameBuilder() = default;

NameBuilder *NameBuilder::getBuilder(const std::wstring &levelName) {
  if (levelName.empty()) return new NameCreator;
  return new NameThenVariants(levelName);
}
