#pragma once

// Turning scene paths between their stored form and real paths.
// "+name/rest" is relative to the project folder called name,
// "$scenefolder/rest" to the folder of the scene file.

#include "tfilepath.h"

#include <string>
#include <utility>
#include <vector>

namespace ScenePathCoding {

// Which alias wins when a path lies both in a project folder and in the scene
// folder; the values of the pathAliasPriority preference.
enum Priority { ProjectFolderAliases = 0, SceneFolderAlias = 1, ProjectFolderOnly = 2 };

// The folders aliases stand for, all absolute.
struct Folders {
  // Alias name without the '+' ("drawings") and the folder it stands for.
  std::vector<std::pair<std::wstring, TFilePath>> projectFolders;
  TFilePath sceneFolder;
};

extern const wchar_t *const sceneFolderAlias;  // "$scenefolder"

bool isProjectAlias(const TFilePath &path);
bool isSceneFolderAlias(const TFilePath &path);

// The real path of a coded one; a path with an unknown alias, or with no
// alias, comes back as it is.
TFilePath decode(const TFilePath &path, const Folders &folders);
// The coded form of a real path, or the path itself when no folder holds it.
// When several project folders hold it, the innermost one names it.
TFilePath code(const TFilePath &path, const Folders &folders, int priority);
// True when the real path lies inside (or is) one of the project folders.
bool isInProjectFolder(const TFilePath &path, const Folders &folders);

}  // namespace ScenePathCoding
