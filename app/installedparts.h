#pragma once

// Where a folder reaches the implementation of an interface T it declares,
// installed at start-up by a folder above it; T's own defaults until then.
// The installed object is not owned and outlives every user.
template <class T>
class InstalledParts {
public:
  static T *get() {
    static T defaults;
    T *parts = installed();
    return parts ? parts : &defaults;
  }
  static void install(T *parts) { installed() = parts; }

private:
  static T *&installed() {
    static T *parts = nullptr;
    return parts;
  }
};
