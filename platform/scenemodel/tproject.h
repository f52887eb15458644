#pragma once

// Projects. A project is a folder holding a project file "<name>.zmrproject";
// the project's name is that file's name without extension. The file is XML
// (root "quilboProject") listing the project's folders, the sub-scene flag and
// the file path rules.
//
// Each folder has a name and a path: relative to the project folder (the
// default is the folder's own name), absolute, or holding scene variables
// ("$scenefolder") that only a scene can resolve. Paths refer to a folder as
// "+name" ("+drawings/A.pli"): decode turns such an alias into a real path.

#include "tfilepath.h"

#include <QString>

class KravoScene;
class TSceneProperties;

#include <memory>
#include <string>
#include <vector>

// The rules that decide how file names are read as frame sequences.
struct FilePathProperties {
  bool m_useStandard             = true;
  bool m_acceptNonAlphabetSuffix = false;
  int m_letterCountForSuffix     = 1;  // 0: unlimited

  bool operator==(const FilePathProperties &o) const {
    return m_useStandard == o.m_useStandard &&
           m_acceptNonAlphabetSuffix == o.m_acceptNonAlphabetSuffix &&
           m_letterCountForSuffix == o.m_letterCountForSuffix;
  }
  bool operator!=(const FilePathProperties &o) const { return !(*this == o); }
};

class KravoScene;

class TProject {
public:
  // The standard folders come first, in this order, in every project; the
  // ids are their indices.
  enum { Scenes = 0, Drawings, Palettes, Extras, Inputs };

  static const char *projectFileType() { return "zmrproject"; }
  // "scenes", "drawings", "palettes", "extras", "inputs".
  static const std::vector<std::string> &standardFolderNames();

  // The standard folders at their default places; no file, not loaded.
  TProject();

  // Reads the project file. Throws TException naming the path when the file
  // is missing, unreadable or damaged; the project is unchanged then.
  void load(const TFilePath &projectPath);
  // Writes the project file atomically (the former file stays whole on
  // failure) and creates the missing folders inside the project folder.
  // False when the file cannot be written; TSystemException when the project
  // folder cannot be made. On success the project belongs to that path.
  bool save(const TFilePath &projectPath);
  // To the project's own path; false also when the project was not read
  // from the file that is there.
  bool save();

  // True once the project was read from or written to its file.
  bool isLoaded() const { return m_isLoaded; }
  QString getName() const;
  TFilePath getProjectPath() const { return m_projectPath; }
  TFilePath getProjectFolder() const { return m_projectPath.getParentDir(); }
  // The scenes folder as a real path.
  TFilePath getScenesPath() const;

  int getFolderCount() const { return int(m_folders.size()); }
  std::string getFolderName(int index) const;
  // -1 for an unknown name.
  int getFolderIndex(const std::string &name) const;
  // The folder as the project refers to it: "+name" for a folder at its
  // default place, else its path as stored. With absolute, a real path where
  // the project can make one (not for scene variables or a project that has
  // no file yet). Empty for an unknown folder.
  TFilePath getFolder(int index, bool absolute = false) const;
  TFilePath getFolder(const std::string &name, bool absolute = false) const;
  // Stores a folder; an unknown name adds a folder. An empty path or the
  // folder's own alias puts it back at its default place. False (nothing
  // stored) for a name that is not a plain name, or for a relative path that
  // leaves the project folder.
  bool setFolder(const std::string &name, const TFilePath &path);
  // A folder that does not depend on the scene.
  bool isConstantFolder(int index) const;
  // The index of the folder at that real path or alias; -1 when none.
  int getFolderIndexFromPath(const TFilePath &path) const;

  // "+name/rest" becomes the folder's real path followed by rest, and a
  // relative path is taken inside the project folder. An alias of an unknown
  // folder, scene variables, absolute paths and anything whose ".." would
  // leave the folder it starts from are given back unchanged.
  TFilePath decode(const TFilePath &path) const;

  bool getUseSubScenePath() const { return m_useSubScenePath; }
  void setUseSubScenePath(bool on) { m_useSubScenePath = on; }

  FilePathProperties &getFilePathProperties() { return m_filePathProperties; }
  const FilePathProperties &getFilePathProperties() const { return m_filePathProperties; }

  // The settings new scenes of the project start from (cameras, output,
  // markers, cell marks and the rest of a scene's properties): those of the
  // project's scene template when it has one, else the defaults.
  const TSceneProperties &getSceneProperties() const;
  // Replaces them; the next save writes them as the project's scene template.
  void setSceneProperties(const TSceneProperties &properties);
  // "<project folder>/scene_template.zmr".
  TFilePath getSceneTemplatePath() const;

private:
  friend class TProjectManager;

  struct Folder {
    std::string name;
    TFilePath path;
  };

  TFilePath decode(const TFilePath &path, int depth) const;
  TFilePath absoluteFolder(int index, int depth) const;

  TFilePath m_projectPath;
  std::vector<Folder> m_folders;
  bool m_useSubScenePath = false;
  FilePathProperties m_filePathProperties;
  bool m_isLoaded = false;
  // Read from the template on first need, or set; shared by copies until
  // one of them is given new ones.
  mutable std::shared_ptr<const TSceneProperties> m_sceneProperties;
  bool m_scenePropertiesSet = false;
};

// Knows the projects roots, the sandbox and the current project. Lives on the
// GUI thread.
class TProjectManager {
public:
  class Listener {
  public:
    virtual ~Listener() = default;
    // Another project became current.
    virtual void onProjectSwitched() {}
    // The current project was edited.
    virtual void onProjectChanged() {}
  };

  static TProjectManager *instance();

  TProjectManager(const TProjectManager &)            = delete;
  TProjectManager &operator=(const TProjectManager &) = delete;

  // The environment's projects folder, then the roots added for version
  // control.
  std::vector<TFilePath> getProjectsRoots() const;
  void addSVNProjectsRoot(const TFilePath &root);

  // "sandbox" in the environment's projects folder; empty while that is
  // undefined.
  TFilePath getSandboxProjectFolder() const;
  // Writes the sandbox project when its folder holds no project file. False
  // when it was needed and could not be written.
  bool createSandboxIfNeeded();

  // Never null. The project last made current when it can be read, else the
  // sandbox; when neither can be read, a project with the standard folders
  // at the sandbox's path that is not loaded (and never saved over a
  // damaged file by this class).
  std::shared_ptr<TProject> getCurrentProject();
  // The current project's file; its folder is the project folder.
  TFilePath getCurrentProjectPath();
  // Reads the project and makes it current (remembered across runs), applies
  // its file path rules and tells the listeners. False, with nothing changed,
  // when the project file cannot be read.
  bool setCurrentProjectPath(const TFilePath &projectPath);

  // The folder holds a project file.
  bool isProject(const TFilePath &folder) const;
  // The folder's project file: the one there when there is one, else
  // "<folder name>.zmrproject" in it.
  TFilePath projectFolderToProjectPath(const TFilePath &folder) const;
  // The project file of the folder; empty when the folder holds none.
  TFilePath getProjectPathByProjectFolder(const TFilePath &folder) const;
  // The project file of the project folder of that name in a projects root;
  // empty when there is none or the name is not a plain name.
  TFilePath getProjectPathByName(const QString &name) const;

  // The project whose folder holds the scene file (the current project
  // itself when it is that one); null when the scene belongs to none or that
  // project cannot be read. "+scenes/..." is taken in the current project.
  std::shared_ptr<TProject> loadSceneProject(const TFilePath &scenePath);

  // Writes the scene's settings (cameras, output, cleanup and the rest of
  // its properties, no sheet and no cast) as the template new scenes of the
  // current project start from: a scene file named by getTemplatePath.
  // Throws TSystemException naming the file when it cannot be written; the
  // previous template then stays.
  void saveTemplate(KravoScene *scene);
  // "<project folder>/scene_template.zmr" of the current project.
  TFilePath getTemplatePath();

  // Gives a new scene the current project, whose folders its paths are
  // coded for, and the settings and cameras of the project's template when
  // there is one (a damaged template is logged and leaves the defaults).
  // The output paths keep the new scene's name.
  void initializeScene(KravoScene *scene);

  // The names of the standard project folders, in order.
  const std::vector<std::string> &getFolderNames() const;

  bool isTabModeEnabled() const { return m_tabMode; }
  void enableTabMode(bool on) { m_tabMode = on; }

  void addListener(Listener *listener);
  void removeListener(Listener *listener);
  void notifyProjectChanged();

private:
  TProjectManager() = default;

  std::vector<TFilePath> m_svnProjectsRoots;
  std::vector<Listener *> m_listeners;
  std::shared_ptr<TProject> m_currentProject;
  // What m_currentProject was computed from.
  QString m_currentKey;
  bool m_tabMode = false;
};
