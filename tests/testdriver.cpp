#include "testdriver.h"
#include "testmain.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <dlfcn.h>

// The test code is compiled without the sanitizers, so no build flag tells
// whether the program carries the leak checker: it is looked up in the
// running program, which names no symbol of the sanitizer runtime to link.
namespace {
void callLeakChecker(const char *name) {
  using Function = void (*)();
  static_assert(sizeof(Function) == sizeof(void *), "functions are looked up as data");
  if (void *symbol = dlsym(RTLD_DEFAULT, name)) reinterpret_cast<Function>(symbol)();
}
}  // namespace

void quilboPauseLeakCheck() { callLeakChecker("__lsan_disable"); }

void quilboResumeLeakCheck() { callLeakChecker("__lsan_enable"); }

namespace {

std::map<std::string, int (*)(int, char **)> &registeredTests() {
  static std::map<std::string, int (*)(int, char **)> tests;
  return tests;
}

}  // namespace

QuilboTestRegistration::QuilboTestRegistration(const char *file, int (*main)(int, char **)) {
  std::string name = file;
  const size_t slash = name.rfind('/');
  if (slash != std::string::npos) name.erase(0, slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  registeredTests()[name] = main;
}

int quilboRunTest(const char *prefix, int argc, char **argv) {
  const auto &tests = registeredTests();
  auto chosen       = tests.end();
  int first         = 1;
  if (argc > 1 && (chosen = tests.find(argv[1])) != tests.end())
    first = 2;
  else if (const char *name = std::getenv("QUILBO_TEST"))
    chosen = tests.find(name);

  if (chosen == tests.end()) {
    const bool listing = argc > 1 && std::strcmp(argv[1], "--list") == 0;
    if (!listing) {
      if (argc > 1) std::fprintf(stderr, "%s: no test named \"%s\"\n", argv[0], argv[1]);
      std::fprintf(stderr, "usage: %s <test> [Qt Test options] [functions]\ntests:\n", argv[0]);
    }
    for (const auto &test : tests)
      std::fprintf(listing ? stdout : stderr, "%s%s\n", listing ? "" : "  ", test.first.c_str());
    return listing ? 0 : 2;
  }

  setenv("QUILBO_TEST", chosen->first.c_str(), 1);
  // The application's name comes from argv[0]: each test keeps the name (and
  // so the settings and data folders) it had as a program of its own.
  const char *slash = std::strrchr(argv[0], '/');
  std::string self  = slash ? std::string(argv[0], size_t(slash + 1 - argv[0])) : std::string();
  self += prefix + chosen->first;
  std::vector<char *> args{&self[0]};
  for (int i = first; i < argc; ++i) args.push_back(argv[i]);
  args.push_back(nullptr);
  return chosen->second(int(args.size()) - 1, args.data());
}
