#pragma once

// The scene document: the top xsheet and the sub-xsheet stack, the cast of
// levels, the scene's settings, its path and the project it belongs to.
// Scene paths in alias form ("+drawings/a.pli", "$scenefolder/x.png") are
// turned into real paths here and back.

#include "scenepathcoding.h"
#include "tfilepath.h"
#include "tgeometry.h"
#include "traster.h"
#include "tstream.h"

#include <memory>
#include <string>
#include <vector>

class ChildStack;
class TCamera;
class TContentHistory;
class TLevelSet;
class TProject;
class TSceneProperties;
class TXsheet;
class TXshLevel;
class TXshSimpleLevel;

class LevelOptions;

class KravoScene {
public:
  KravoScene();
  ~KravoScene();

  KravoScene(const KravoScene &)            = delete;
  KravoScene &operator=(const KravoScene &) = delete;

  // Back to an empty untitled scene: new xsheet, empty cast, default settings.
  void clear();

  // Replaces the scene with the scene file at path (a real path, or one in
  // the current project's alias form) and reads the frame tables of its
  // levels; their images are read when first asked for. The scene takes the
  // project whose folder holds the file, else the project the file names,
  // else a project that is not loaded. Throws TException naming the file
  // (and the line) at the first fault in the file, or naming the levels
  // that could not be read; the scene then keeps what was read. The flag
  // is accepted for the callers' sake: nothing here shows a dialog.
  void load(const TFilePath &path, bool withProgressDialog = true);
  // As load, but no level file is touched: levels keep their paths and
  // settings and have no frames (for batch tasks and frame counts).
  void loadNoResources(const TFilePath &path);
  // Reads a scene file into this separate scene (to import it elsewhere):
  // as load, but the scene keeps the project it has, which the caller sets.
  void loadZmrFile(const TFilePath &path);
  // Writes the whole scene, or only the given xsheet (a sub-xsheet, or the
  // top one) as a scene of its own, which leaves the scene's path and its
  // level paths as they are. The file is written aside first and replaces path only when it
  // is complete. A whole-scene save makes path the scene's path and stores
  // the level paths in the form written (coded for the new place). Throws
  // TSystemException naming the path when the file cannot be written, or
  // another TException; the previous file and the scene are then as before.
  // Level files are not written here.
  void save(const TFilePath &path, TXsheet *xsheet = nullptr);
  // The version of the file last read, (major, minor); the current version
  // for a scene never read.
  VersionNumber getVersionNumber() const { return m_version; }

  // The xsheet being edited (the top one or an opened sub-xsheet).
  TXsheet *getXsheet() const;
  TXsheet *getTopXsheet() const;
  ChildStack *getChildStack() const { return m_childStack; }
  TLevelSet *getLevelSet() const { return m_levelSet; }
  TSceneProperties *getProperties() const { return m_properties.get(); }
  TCamera *getCurrentCamera();
  // Draws row of xsh (the scene's own when null) as the current camera sees
  // it into ras, over what ras holds: the camera box is centred in ras and,
  // with fitToRaster, scaled to fit it whole. With checkFlags the columns
  // whose preview is off are left out; with withBackground ras is first
  // filled with the scene's background colour, else it is left transparent.
  void renderFrame(const TRaster32P &ras, int row, TXsheet *xsh, bool checkFlags,
                   bool fitToRaster, bool withBackground);

  // The top xsheet's frame count. A scene that only had its path set (empty
  // xsheet and cast) answers the count in its file's header, read once; 0
  // when the file cannot be read.
  int getFrameCount() const;
  // Reads only the frame count stored in a scene file's header; throws
  // TException when the file cannot be read. Runs on worker threads too.
  static int loadFrameCount(const TFilePath &scenePath);

  // Empty for a new scene, which has never been saved.
  TFilePath getScenePath() const { return m_scenePath; }
  // Also makes the scene titled. Output paths still named after the scene
  // ("untitled" before it has a name) take the new name.
  void setScenePath(const TFilePath &fp);
  // True while the scene has never been saved.
  bool isUntitled() const { return m_isUntitled; }
  // Marks the scene as never saved; its "$scenefolder" becomes its temporary
  // folder. The path is kept.
  void setUntitled() { m_isUntitled = true; }
  // Set for a scene whose file could only be read in part: saving it over
  // that file asks first.
  bool isPartlyLoaded() const { return m_isPartlyLoaded; }
  void setPartlyLoaded(bool partlyLoaded) { m_isPartlyLoaded = partlyLoaded; }
  // Set for a scene whose path names a file it was not read from (one opened
  // from an exchange sheet): a file already there is asked about on saving.
  bool hasForeignPath() const { return m_hasForeignPath; }
  void setForeignPath(bool foreign) { m_hasForeignPath = foreign; }
  // The scene file's name without folder and extension; empty for a new scene.
  std::wstring getSceneName() const { return m_scenePath.getWideName(); }

  // The project whose folders the aliases stand for; a new scene takes the
  // current project.
  TProject *getProject() const;
  void setProject(const std::shared_ptr<TProject> &project);
  // Shares the project when it is the current project; any other project is
  // copied, since nothing says how long the caller keeps it.
  void setProject(TProject *project);

  // "+alias/..." through the project's folders, "$scenefolder/..." from the
  // scene's folder; anything else is returned unchanged.
  TFilePath decodeFilePath(const TFilePath &path) const;
  // The alias form of a path inside a project folder or the scene folder,
  // chosen by the path alias priority preference; other paths are unchanged.
  TFilePath codeFilePath(const TFilePath &path) const;
  // True for a path (coded or real) that lies outside every folder of the
  // scene's project.
  bool isExternPath(const TFilePath &path) const;

  // Where a level from outside the project goes when it is imported, coded:
  // drawings into "+drawings", palettes into "+palettes", anything else
  // (images, movies, sounds) into "+extras", under the file's own name.
  TFilePath getImportedLevelPath(const TFilePath &path) const;
  // The picture shown for a scene in browsers: in a folder beside the scene
  // file, named after the scene.
  static TFilePath getIconPath(const TFilePath &scenePath);

  // "+drawings/<name>.<ext>" with the extension of the level type.
  TFilePath getDefaultLevelPath(int levelType, const std::wstring &levelName = L"a") const;
  // With the preference removeSceneNumberFromLoadedLevelName on, a name of
  // more than 6 characters that starts with the first 5 of the scene's name
  // loses everything up to its first "_" ("sc012_A" in "sc012" gives "A").
  std::wstring getLevelNameWithoutSceneNumber(const std::wstring &orgName) const;

  // Renders what the current camera of xsh sees at row into ras (cleared
  // first): worldToPlacedAff maps the camera's view (stage units, the camera
  // at the origin) to pixels, and placedRect is the part of them wanted, its
  // bottom-left corner at the raster's bottom-left pixel.
  void renderFrame(const TRasterPT<TPixelRGBM32> &ras, int row, TXsheet *xsh,
                   const TRectD &placedRect, const TAffine &worldToPlacedAff);

  // Makes a new level of the type and adds it to the cast; a taken name gets
  // a variant ("A_2"), an empty one a free letter name whose default file
  // does not exist yet, an empty path the default level path. Drawings get
  // the resolution and dpi given (the current camera's when empty or 0).
  // CHILD_XSHLEVEL makes a sub-xsheet level. Null for a kind that cannot be
  // created this way.
  TXshLevel *createNewLevel(int type, const std::wstring &levelName = std::wstring(),
                            const TDimension &res = TDimension(), double dpi = 0,
                            const TFilePath &levelPath = TFilePath());

  // Reads a drawing level file (vector, Kravo raster, full-colour picture or
  // sequence, mesh) through the reader registered for its type and adds the
  // level to the cast, named levelName or after the file (a taken name gets
  // a variant), with the path coded for the scene. With fids, only those of
  // the file's frames are kept; options, when given, replace the level's
  // options. A sound file becomes a sound level at the output frame rate.
  // A loading range set before (setLoadingLevelRange) is taken by this call:
  // only the file's frames inside it are kept, and a missing drawing file
  // gives a new level of the range's frames instead of an error.
  // Null for a file that is neither a drawing nor a sound level. Throws
  // TException when the file is missing or damaged, and "Old 4.1 Palette"
  // for a palette of the old format; the cast is then unchanged.
  TXshLevel *loadLevel(const TFilePath &path, const LevelOptions *options = nullptr,
                       const std::wstring &levelName = std::wstring(),
                       const std::vector<TFrameId> &fids = std::vector<TFrameId>());

  // The folder where an untitled scene keeps its files until it is saved: a
  // folder of its own under the cache's "temp" folder. Not created here.
  TFilePath getTemporaryFolder() const { return m_temporaryFolder; }
  // The folder "$scenefolder" stands for.
  TFilePath getSceneFolder() const;

  // A header count already known, so that getFrameCount reads no file; -1
  // forgets it.
  void setFrameCountFromHeader(int count) { m_frameCountFromHeader = count; }

  // When the scene was modified; made on first ask with create, else null
  // until then. A cleared scene has none.
  TContentHistory *getContentHistory(bool create = false);

  // Gives every sound level of the cast the output frame rate.
  void updateSoundColumnFrameRate();

  // The level drawn over the viewer, outside the cast; null when the scene
  // has no overlay. Its frames are read like any level's.
  TXshSimpleLevel *getOverlayLevel() const;
  // Makes the (coded) file the overlay; an empty path removes it.
  void loadOverlayFile(const TFilePath &path);
  // 0-255; also kept in the properties.
  void setOverlayOpacity(int opacity);

private:
  std::wstring outputBaseName() const;
  void setDefaultOutputPaths();
  ScenePathCoding::Folders codingFolders() const;
  // The folders as they are for a scene file at scenePath.
  ScenePathCoding::Folders codingFolders(const TFilePath &scenePath, bool untitled) const;
  TFilePath sceneFolderOf(const TFilePath &scenePath, bool untitled) const;
  enum class ReadMode { Everything, NoResources, KeepProject };
  void read(const TFilePath &path, ReadMode mode);
  // Reads the frame tables and sound tracks; the failures, one line each.
  std::wstring loadLevelResources();

  TFilePath m_scenePath;
  TFilePath m_temporaryFolder;
  std::unique_ptr<TSceneProperties> m_properties;
  // Owned; raw so this header needs no more than forward declarations.
  TLevelSet *m_levelSet    = nullptr;
  ChildStack *m_childStack = nullptr;
  std::shared_ptr<TProject> m_project;
  TXshSimpleLevel *m_overlayLevel = nullptr;  // one reference
  bool m_isUntitled = true;
  bool m_isPartlyLoaded = false;
  bool m_hasForeignPath = false;
  mutable int m_frameCountFromHeader = -1;  // read lazily by getFrameCount
  VersionNumber m_version;
  std::unique_ptr<TContentHistory> m_contentHistory;
};
