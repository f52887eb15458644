#pragma once

// The version of the interface between the program and the modules it loads
// when a feature is first used; each module's entry point is given it and
// refuses another one.
constexpr int kQuilboModuleInterfaceVersion = 1;
