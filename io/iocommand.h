#pragma once

// The document operations: new, load and save of the scene, the save guard,
// saving levels, sounds and palettes, and the load driver that brings files
// into the sheet. Every operation runs on the GUI thread, reports its own
// failures in message boxes and returns true when done (or when the caller
// may go on).

#include "iocommandbase.h"
#include "tfilepath.h"

#include <QList>
#include <QString>

#include <map>
#include <string>
#include <vector>

class KravoScene;
class TXsheet;
class TXshLevel;
class TXshSimpleLevel;
class TXshSoundLevel;

namespace IoCmd {

// ---- Scene documents: guard, new, load (iocommand_scene.cpp) ----

// Keeps the scene and fx previews and the swatches from rendering while it
// lives.
class RenderingSuspender {
public:
  RenderingSuspender();
  ~RenderingSuspender();
  RenderingSuspender(const RenderingSuspender &) = delete;
  RenderingSuspender &operator=(const RenderingSuspender &) = delete;
};

// Asks what to do with unsaved changes before msg ("New Scene", "Load
// Scene", ...) replaces the scene; true: go on. The scene stays whole until
// New Scene or Load Scene puts another in its place, so a caller that
// refuses afterwards leaves it as it was; a guard run again on the same
// untouched scene asks nothing. *discarded (when given) tells whether the
// user chose to discard the scene's changes: a caller that fails afterwards
// marks the scene modified again, as it still is.
bool saveSceneIfNeeded(QString msg, bool *discarded = nullptr);
void newScene();
// Through the file selection or the Load Scene dialog.
bool loadScene();
bool loadScene(const TFilePath &path, bool updateRecentFile = true, bool checkSaveOldScene = true);
// Into a scene that does not become current.
bool loadScene(KravoScene &scene, const TFilePath &scenePath, bool import);
// Makes the document operations the shell's (DocumentCommands) and registers
// the document command handlers; the program does it at start-up, tests
// call it once.
void installDocumentCommands();

// ---- Scene versions (sceneversion.cpp) ----
bool saveSceneVersion();
// prefix, frame padded with '0' to at least padding digits, ".", extension.
std::string makeNumberedFilename(const std::string &prefix, int frame,
                                 const std::string &extension, int padding);
// Replaces the name in str by the next free numbered name: the number before
// the extension plus one, keeping its width, or 1 when there is none.
void incrementNumberedFilename(std::string &str);
// True when the file can be opened for reading.
bool fileExists(const std::string &fileName);

// ---- Scene saving (iocommand_save.cpp) ----
enum SaveSceneFlags { SILENTLY_OVERWRITE = 1, SAVE_SUBXSHEET = 2, AUTO_SAVE = 4 };

bool saveScene(const TFilePath &path, int flags);
bool saveScene(int flags = 0);
bool saveAll(int flags = 0);
// Saves the modified levels, palettes and sounds, not the scene file; false
// when one could not be written (the message center says why) or another
// save is under way.
bool saveNonSceneFiles();
// Before a save to newPath, re-codes, copies or decodes the levels whose
// paths depend on the scene's folder, asking the user. Every level path it
// changes goes into orgLevelPaths with its previous path, so the caller can
// give them back when the save is abandoned or fails, and after writing a
// sub-xsheet. False: the save must not go on.
bool takeCareSceneFolderItemsOnSaveSceneAs(KravoScene *scene, const TFilePath &newPath,
                                           TXsheet *subxsh,
                                           std::map<TXshLevel *, TFilePath> &orgLevelPaths,
                                           bool useSceneSubfolders);

// ---- Levels, sounds and palettes (levelsave.cpp) ----
bool saveLevel(const TFilePath &fp, TXshSimpleLevel *sl, bool overwrite);
bool saveLevel(const TFilePath &path);
bool saveLevel(TXshSimpleLevel *sl);
bool saveLevel();
bool saveSound(const TFilePath &fp, TXshSoundLevel *sl, bool overwrite);
bool saveSound(TXshSoundLevel *sl);

// ---- The load driver (loadresources.cpp); loadResources is declared in
// iocommandbase.h ----

// Every level of the folders of args and of their sub-folders, in one undo
// block (sb's when given); the folders may first be imported into the
// project (loadfoldercommand.cpp, loadfoldercommand.h).
int loadResourceFolders(LoadResourceArguments &args, LoadResourceArguments::ScopedBlock *sb);
// Makes the driver of this folder the one the sheet's loadResources runs
// (the sheet's own drawing-level loader until then). Called at start-up.
void installLoadResources();
// The driver itself.
int loadResourcesDriver(LoadResourceArguments &args, bool updateRecentFile,
                        LoadResourceArguments::ScopedBlock *sb);
// IoCmd::ConvertingPopup: convertingpopup.h.

// ---- Sub-scenes (subscene.cpp) ----
bool loadSubScene();
bool loadSubScene(const TFilePath &scenePath);

// ---- Exposing levels (exposelevel.cpp) ----
// exposeLevel(sl, row, col, fids, insert, overWrite) is declared in
// iocommandbase.h.
bool exposeLevel(TXshSimpleLevel *sl, int row, int col, bool insert, bool overWrite);
bool exposeComment(int row, int &col, QList<QString> commentList, QString fileName);
bool importLipSync(TFilePath levelPath, QList<TFrameId> frameList, QList<QString> commentList,
                   QString fileName);

}  // namespace IoCmd
