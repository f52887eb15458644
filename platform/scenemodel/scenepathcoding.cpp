#include "scenepathcoding.h"

namespace ScenePathCoding {

const wchar_t *const sceneFolderAlias = L"$scenefolder";

namespace {

std::wstring headOf(const TFilePath &path) {
  std::wstring head;
  TFilePath tail;
  path.split(head, tail);
  return head;
}

bool isInside(const TFilePath &folder, const TFilePath &path) {
  return !folder.isEmpty() && (folder == path || folder.isAncestorOf(path));
}

TFilePath below(const TFilePath &alias, const TFilePath &folder, const TFilePath &path) {
  return folder == path ? alias : alias + (path - folder);
}

}  // namespace

bool isProjectAlias(const TFilePath &path) {
  const std::wstring head = headOf(path);
  return head.size() > 1 && head[0] == L'+';
}

bool isSceneFolderAlias(const TFilePath &path) { return headOf(path) == sceneFolderAlias; }

TFilePath decode(const TFilePath &path, const Folders &folders) {
  std::wstring head;
  TFilePath tail;
  path.split(head, tail);
  if (head == sceneFolderAlias) {
    if (folders.sceneFolder.isEmpty()) return path;
    return folders.sceneFolder + tail;
  }
  if (head.size() > 1 && head[0] == L'+') {
    const std::wstring name = head.substr(1);
    for (const auto &f : folders.projectFolders)
      if (f.first == name && !f.second.isEmpty()) return f.second + tail;
  }
  return path;
}

TFilePath code(const TFilePath &path, const Folders &folders, int priority) {
  if (path.isEmpty() || !path.isAbsolute()) return path;

  const bool sceneFolderUsable =
      priority != ProjectFolderOnly && isInside(folders.sceneFolder, path);
  if (sceneFolderUsable && priority == SceneFolderAlias)
    return below(TFilePath(sceneFolderAlias), folders.sceneFolder, path);

  const std::pair<std::wstring, TFilePath> *best = nullptr;
  for (const auto &f : folders.projectFolders) {
    if (f.first.empty() || !isInside(f.second, path)) continue;
    if (!best || best->second.isAncestorOf(f.second)) best = &f;
  }
  if (best) return below(TFilePath(L"+" + best->first), best->second, path);

  if (sceneFolderUsable) return below(TFilePath(sceneFolderAlias), folders.sceneFolder, path);
  return path;
}

bool isInProjectFolder(const TFilePath &path, const Folders &folders) {
  for (const auto &f : folders.projectFolders)
    if (isInside(f.second, path)) return true;
  return false;
}

}  // namespace ScenePathCoding
