#pragma once

// Work that folders above the application shell want done once the main
// window exists (their models need the window's handles, or must see the
// scene the window starts with). Registered by static objects of those
// folders; run once by start-up right after the main window is built.

#include <functional>

namespace StartupHooks {

void addAfterMainWindow(std::function<void()> hook);
// Runs the registered hooks in order, each once; later calls run only the
// hooks added since.
void runAfterMainWindow();

}  // namespace StartupHooks
