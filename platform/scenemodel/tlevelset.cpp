#include "tlevelset.h"

#include "kravoscene.h"
#include "namemodifier.h"
#include "txsheet.h"

#include <algorithm>

const std::wstring TLevelSet::AudioFolderName = L"Audio";

namespace {
const std::wstring defaultFolderName = L"Cast";

std::wstring lastComponent(const TFilePath &path) {
  return path.withoutParentDir().getWideString();
}
}  // namespace

TLevelSet::TLevelSet() : m_defaultFolder(defaultFolderName) {
  m_folders.push_back(m_defaultFolder);
}

TLevelSet::~TLevelSet() = default;

void TLevelSet::clear() {
  m_levels.clear();
  m_nameTable.clear();
  m_folderTable.clear();
  m_folders.clear();
  m_defaultFolder = TFilePath(defaultFolderName);
  m_folders.push_back(m_defaultFolder);
}

TXshLevel *TLevelSet::getLevel(int index) const {
  return index >= 0 && index < int(m_levels.size()) ? m_levels[size_t(index)].getPointer()
                                                     : nullptr;
}

TXshLevel *TLevelSet::getLevel(const std::wstring &name) const {
  auto it = m_nameTable.find(name);
  return it == m_nameTable.end() ? nullptr : it->second;
}

TXshLevel *TLevelSet::getLevel(const KravoScene &scene, const TFilePath &path) const {
  if (path.isEmpty()) return nullptr;
  TFilePath decoded = scene.decodeFilePath(path);
  for (const TXshLevelP &level : m_levels) {
    TFilePath levelPath = level->getPath();
    if (!levelPath.isEmpty() && scene.decodeFilePath(levelPath) == decoded)
      return level.getPointer();
  }
  return nullptr;
}

bool TLevelSet::insertLevel(TXshLevel *level) {
  if (!level || hasLevel(level) || level->getName().empty()) return false;
  if (m_nameTable.count(level->getName())) return false;
  m_levels.push_back(TXshLevelP(level));
  m_nameTable[level->getName()] = level;
  TFilePath folder              = m_defaultFolder;
  if (level->getType() == SND_XSHLEVEL) {
    folder = TFilePath(AudioFolderName);
    if (!hasFolder(folder)) m_folders.push_back(folder);
  }
  m_folderTable[level] = folder;
  return true;
}

bool TLevelSet::insertLevel(TXshLevel *level, int index) {
  if (!insertLevel(level)) return false;
  const int last = int(m_levels.size()) - 1;
  index          = std::max(0, std::min(index, last));
  std::rotate(m_levels.begin() + index, m_levels.begin() + last, m_levels.end());
  return true;
}

bool TLevelSet::removeLevel(TXshLevel *level, bool removeEvenIfUsed) {
  if (!level || !hasLevel(level)) return false;
  if (!removeEvenIfUsed) {
    KravoScene *scene = level->getScene();
    TXsheet *top      = scene ? scene->getTopXsheet() : nullptr;
    if (top && top->isLevelUsed(level)) return false;
  }
  TXshLevelP keep(level);  // alive until the tables are clean
  auto named = m_nameTable.find(level->getName());
  if (named != m_nameTable.end() && named->second == level) m_nameTable.erase(named);
  m_folderTable.erase(level);
  m_levels.erase(std::find(m_levels.begin(), m_levels.end(), keep));
  return true;
}

bool TLevelSet::renameLevel(TXshLevel *level, const std::wstring &newName) {
  if (!level || !hasLevel(level) || newName.empty()) return false;
  if (level->getName() == newName) return true;
  if (m_nameTable.count(newName)) return false;
  m_nameTable.erase(level->getName());
  level->setName(newName);
  m_nameTable[newName] = level;
  return true;
}

void TLevelSet::listLevels(std::vector<TXshLevel *> &levels) const {
  for (const TXshLevelP &level : m_levels) levels.push_back(level.getPointer());
}

void TLevelSet::listLevels(std::vector<TXshLevel *> &levels, const TFilePath &folder) const {
  for (const TXshLevelP &level : m_levels) {
    auto it = m_folderTable.find(level.getPointer());
    if (it != m_folderTable.end() && it->second == folder) levels.push_back(level.getPointer());
  }
}

bool TLevelSet::hasFolder(const TFilePath &folder) const {
  return std::find(m_folders.begin(), m_folders.end(), folder) != m_folders.end();
}

void TLevelSet::listFolders(std::vector<TFilePath> &folders, const TFilePath &parent) const {
  for (const TFilePath &folder : m_folders)
    if (folder.getParentDir() == parent) folders.push_back(folder);
}

std::wstring TLevelSet::freeFolderName(const TFilePath &parent, const std::wstring &name) const {
  std::wstring candidate = name;
  NameModifier modifier(name);
  while (hasFolder(parent.isEmpty() ? TFilePath(candidate) : parent + TFilePath(candidate)))
    candidate = modifier.getNext();
  return candidate;
}

TFilePath TLevelSet::createFolder(const TFilePath &parent, const std::wstring &name) {
  if (name.empty() || (!parent.isEmpty() && !hasFolder(parent))) return TFilePath();
  std::wstring free = freeFolderName(parent, name);
  TFilePath folder  = parent.isEmpty() ? TFilePath(free) : parent + TFilePath(free);
  m_folders.push_back(folder);
  return folder;
}

TFilePath TLevelSet::renameFolder(const TFilePath &folder, const std::wstring &newName) {
  if (!hasFolder(folder) || newName.empty() || lastComponent(folder) == newName) return folder;
  TFilePath parent    = folder.getParentDir();
  std::wstring free   = freeFolderName(parent, newName);
  TFilePath newFolder = parent.isEmpty() ? TFilePath(free) : parent + TFilePath(free);
  auto rename         = [&](const TFilePath &path) {
    if (path == folder) return newFolder;
    if (folder.isAncestorOf(path)) return newFolder + (path - folder);
    return path;
  };
  for (TFilePath &path : m_folders) path = rename(path);
  for (auto &entry : m_folderTable) entry.second = rename(entry.second);
  m_defaultFolder = rename(m_defaultFolder);
  return newFolder;
}

void TLevelSet::removeFolder(const TFilePath &folder) {
  if (!hasFolder(folder) || folder == m_defaultFolder || folder.isAncestorOf(m_defaultFolder))
    return;
  auto inside = [&](const TFilePath &path) { return path == folder || folder.isAncestorOf(path); };
  for (auto &entry : m_folderTable)
    if (inside(entry.second)) entry.second = m_defaultFolder;
  m_folders.erase(std::remove_if(m_folders.begin(), m_folders.end(), inside), m_folders.end());
}

TFilePath TLevelSet::getFolder(TXshLevel *level) const {
  auto it = m_folderTable.find(level);
  return it == m_folderTable.end() ? TFilePath() : it->second;
}

void TLevelSet::moveLevelToFolder(const TFilePath &folder, TXshLevel *level) {
  auto it = m_folderTable.find(level);
  if (it == m_folderTable.end()) return;
  if (folder.isEmpty())
    it->second = m_defaultFolder;
  else if (hasFolder(folder))
    it->second = folder;
}

void TLevelSet::setDefaultFolder(const TFilePath &folder) {
  if (hasFolder(folder)) m_defaultFolder = folder;
}
