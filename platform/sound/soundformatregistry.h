#pragma once

// Factories of sound readers or writers by file extension (any letter case),
// shared between threads.

#include "tfilepath.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>

template <class T>
class SoundFormatRegistry {
public:
  typedef std::function<T *(const TFilePath &path)> Factory;

  // An empty factory removes the extension.
  void define(const std::string &extension, Factory factory) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (factory)
      m_factories[toLower(extension)] = std::move(factory);
    else
      m_factories.erase(toLower(extension));
  }

  // A new object for the path's type, or null when none is registered.
  T *create(const TFilePath &path) {
    Factory factory;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      auto it = m_factories.find(toLower(path.getUndottedType()));
      if (it == m_factories.end()) return nullptr;
      factory = it->second;
    }
    return factory(path);
  }

private:
  std::mutex m_mutex;
  std::map<std::string, Factory> m_factories;
};
