#pragma once

// The cast: every level of a scene, each under a unique name and filed in
// one folder. Folders are paths ("Cast", "Cast/Characters"); the top folders
// are "Cast", the default one, and "Audio", where sound levels go.

#include "tfilepath.h"
#include "txshlevel.h"

#include <map>
#include <string>
#include <vector>

class KravoScene;

class TLevelSet {
  std::vector<TXshLevelP> m_levels;  // in insertion order
  std::map<std::wstring, TXshLevel *> m_nameTable;
  std::map<TXshLevel *, TFilePath> m_folderTable;
  std::vector<TFilePath> m_folders;  // in creation order
  TFilePath m_defaultFolder;

  bool hasFolder(const TFilePath &folder) const;
  // A name not used by another folder inside parent.
  std::wstring freeFolderName(const TFilePath &parent, const std::wstring &name) const;

public:
  static const std::wstring AudioFolderName;  // "Audio"

  TLevelSet();
  ~TLevelSet();

  TLevelSet(const TLevelSet &)            = delete;
  TLevelSet &operator=(const TLevelSet &) = delete;

  // Removes every level and folder but the default one.
  void clear();

  int getLevelCount() const { return int(m_levels.size()); }
  // Null out of range.
  TXshLevel *getLevel(int index) const;
  // Null when no level has the name.
  TXshLevel *getLevel(const std::wstring &name) const;
  // The level whose path, decoded by the scene, is the decoded path; null when none.
  TXshLevel *getLevel(const KravoScene &scene, const TFilePath &path) const;
  bool hasLevel(const KravoScene &scene, const TFilePath &path) const {
    return getLevel(scene, path) != nullptr;
  }
  bool hasLevel(TXshLevel *level) const { return m_folderTable.count(level) > 0; }

  // Adds the level to the default folder (sound levels to "Audio"). False
  // when it is already in the cast, has no name or another level has its name.
  bool insertLevel(TXshLevel *level);
  // The same, the level taking the index in the cast order (clamped), as
  // undoing a removal needs to give the cast back its order.
  bool insertLevel(TXshLevel *level, int index);
  // Takes the level out. Unless removeEvenIfUsed, a level the scene's top
  // xsheet shows stays and the answer is false.
  bool removeLevel(TXshLevel *level, bool removeEvenIfUsed = true);
  // False when the name is empty or another level has it.
  bool renameLevel(TXshLevel *level, const std::wstring &newName);

  void listLevels(std::vector<TXshLevel *> &levels) const;
  // The levels filed in the folder (not in its sub-folders).
  void listLevels(std::vector<TXshLevel *> &levels, const TFilePath &folder) const;

  // The folders directly inside parent; the empty path lists the top folders.
  void listFolders(std::vector<TFilePath> &folders, const TFilePath &parent) const;
  // A new folder inside parent (the empty path: a top folder); a taken name
  // gets a variant. Empty when parent is not a folder or the name is empty.
  TFilePath createFolder(const TFilePath &parent, const std::wstring &name);
  // Renames the folder, its sub-folders following; returns its new path (the
  // old one when nothing changed).
  TFilePath renameFolder(const TFilePath &folder, const std::wstring &newName);
  // Removes the folder and its sub-folders; their levels go to the default
  // folder. The default folder cannot be removed.
  void removeFolder(const TFilePath &folder);
  // Empty for a level not in the cast.
  TFilePath getFolder(TXshLevel *level) const;
  // Nothing when the level is not in the cast or the folder does not exist.
  void moveLevelToFolder(const TFilePath &folder, TXshLevel *level);

  TFilePath getDefaultFolder() const { return m_defaultFolder; }
  // The folder must exist.
  void setDefaultFolder(const TFilePath &folder);
};
