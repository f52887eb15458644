#include "tsmartpointer.h"

#include <mutex>
#include <unordered_map>

namespace {
std::mutex &instanceMutex() {
  static std::mutex m;
  return m;
}
std::unordered_map<TSmartObject::ClassCode, int32_t> &instanceCounts() {
  static std::unordered_map<TSmartObject::ClassCode, int32_t> counts;
  return counts;
}
}  // namespace

TSmartObject::TSmartObject(ClassCode code) : m_classCode(code), m_counted(true) {
  incrementInstanceCount(code);
}

TSmartObject::~TSmartObject() {
  if (m_counted) decrementInstanceCount(m_classCode);
}

int32_t TSmartObject::getInstanceCount(ClassCode code) {
  std::lock_guard<std::mutex> lock(instanceMutex());
  auto it = instanceCounts().find(code);
  return it == instanceCounts().end() ? 0 : it->second;
}

void TSmartObject::incrementInstanceCount(ClassCode code) {
  std::lock_guard<std::mutex> lock(instanceMutex());
  ++instanceCounts()[code];
}

void TSmartObject::decrementInstanceCount(ClassCode code) {
  std::lock_guard<std::mutex> lock(instanceMutex());
  --instanceCounts()[code];
}
