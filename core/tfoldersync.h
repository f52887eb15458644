#pragma once

#include "tfilepath.h"

#include <QString>

namespace TSystem {

// While one lives, renames into its folder (from any thread) leave the
// folder's sync to it: thousands of files written side by side pay one sync.
// Whoever relies on those files being on disk calls finish() first.
class DeferredFolderSync {
  QString m_folder;
  bool m_finished = false;

public:
  explicit DeferredFolderSync(const TFilePath &folder);
  // Syncs when finish() was not called; a failure then is only logged.
  ~DeferredFolderSync();
  DeferredFolderSync(const DeferredFolderSync &)            = delete;
  DeferredFolderSync &operator=(const DeferredFolderSync &) = delete;

  // Syncs the folder once; throws TSystemException naming it on failure.
  void finish();
};

}  // namespace TSystem
