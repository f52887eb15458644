#pragma once

// A registry of objects that want to know when the content of a folder on
// disk changed (a scene or level saved there, a render written, a folder
// made). Writers call notifyFolderChanged after they wrote; the folder model
// of the file browser listens and re-reads the folder. GUI thread only.

#include "tfilepath.h"

#include <vector>

class FolderListenerManager {
public:
  class Listener {
  public:
    virtual ~Listener() = default;
    virtual void onFolderChanged(const TFilePath &folder) = 0;
  };

  static FolderListenerManager *instance();

  FolderListenerManager(const FolderListenerManager &)            = delete;
  FolderListenerManager &operator=(const FolderListenerManager &) = delete;

  // A listener is kept once; adding it again does nothing.
  void addListener(Listener *listener);
  void removeListener(Listener *listener);
  bool hasListener(Listener *listener) const;

  // Tells every listener, in the order they were added. A listener may
  // remove itself (or another) while being told.
  void notifyFolderChanged(const TFilePath &folder);

private:
  FolderListenerManager() = default;

  std::vector<Listener *> m_listeners;
};
