#pragma once

// The least of the scene document operations that the start-up dialog
// needs, until the scene-saving code provides them: a new untitled scene,
// saving the current scene at its own path and loading a scene file. Each
// runs the save guard where the full operation would.

class QString;
class TFilePath;

namespace StartupIoCmd {

// The main window's question about unsaved changes; without a main window
// only a clean scene may be replaced. False: the caller must not go on.
bool saveSceneIfNeeded(const QString &msg);

// After the save guard, a new untitled scene of the current project becomes
// current (clean, with an empty undo history). Cancelled: the scene stays.
void newScene();

// Saves a titled current scene at its own path and adds it to the recent
// scenes; an untitled scene is not saved (false). Failures are reported to
// the user. The flags are the document operations'; none is used here.
bool saveScene(int flags);

// Loads the scene file as the current scene after the save guard (with
// checkSaveOldScene), making its project current. With updateRecentFile the
// scene goes first in the recent scenes; the project folder always goes
// first in the recent projects. False when cancelled or not loaded.
bool loadScene(const TFilePath &path, bool updateRecentFile, bool checkSaveOldScene);

}  // namespace StartupIoCmd
