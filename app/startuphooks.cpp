#include "startuphooks.h"

#include <vector>

namespace {

std::vector<std::function<void()>> &afterMainWindowHooks() {
  static std::vector<std::function<void()>> hooks;
  return hooks;
}

}  // namespace

namespace StartupHooks {

void addAfterMainWindow(std::function<void()> hook) {
  if (hook) afterMainWindowHooks().push_back(std::move(hook));
}

void runAfterMainWindow() {
  // Taken out first: a hook may register another.
  std::vector<std::function<void()>> hooks;
  hooks.swap(afterMainWindowHooks());
  for (const auto &hook : hooks) hook();
}

}  // namespace StartupHooks
