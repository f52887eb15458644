#include "folderlistenermanager.h"

#include <algorithm>

FolderListenerManager *FolderListenerManager::instance() {
  static FolderListenerManager manager;
  return &manager;
}

void FolderListenerManager::addListener(Listener *listener) {
  if (!listener || hasListener(listener)) return;
  m_listeners.push_back(listener);
}

void FolderListenerManager::removeListener(Listener *listener) {
  m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener),
                    m_listeners.end());
}

bool FolderListenerManager::hasListener(Listener *listener) const {
  return std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end();
}

void FolderListenerManager::notifyFolderChanged(const TFilePath &folder) {
  // A copy: a listener may add or remove listeners while it is told; one
  // removed meanwhile is not told any more.
  const std::vector<Listener *> listeners = m_listeners;
  for (Listener *listener : listeners)
    if (hasListener(listener)) listener->onFolderChanged(folder);
}
