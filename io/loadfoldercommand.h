#pragma once

// Load Folder: every level found in a folder and its sub-folders, loaded in
// one operation (IoCmd::loadResourceFolders, declared in iocommand.h). The
// scan is offered on its own for callers that only want to know what a
// folder holds.

#include "levelproperties.h"
#include "tfilepath.h"

#include <optional>
#include <vector>

namespace IoCmd {

// One level the scan found.
struct FolderLevel {
  // The folder the scan started from.
  TFilePath m_root;
  // The level path relative to m_root, sub-folders included: A..png for a
  // sequence A.0001.png, A.0002.png..., a single file as itself.
  TFilePath m_relPath;
  // The bare names of the level's files (companions after the level's own
  // files) and, in the same order, the names an import gives them.
  std::vector<TFilePath> m_files;
  std::vector<TFilePath> m_importedNames;
  // From the first matching per-format level setting of the preferences.
  std::optional<LevelOptions> m_levelOptions;
};

// The levels of folder and of all its sub-folders, a folder's own before
// those of its sub-folders. Each real folder is read once, however many
// links lead to it. Nothing is loaded.
std::vector<FolderLevel> scanFolderLevels(const TFilePath &folder);

}  // namespace IoCmd
