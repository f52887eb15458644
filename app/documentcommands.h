#pragma once

// The scene document operations as the shell reaches them: the save guard
// before a scene is replaced, a new scene, loading a scene file and the
// saves of the autosave timer. The document code sits in a folder above this
// one and installs its operations once at start-up; until then these least
// defaults stand in (only a titled scene can be saved, loading reads the
// file as it is).

#include "installedparts.h"

class QString;
class TFilePath;

class DocumentCommands {
public:
  // The save flag of an autosave, as the document code defines it.
  enum { AutoSaveFlag = 4 };

  virtual ~DocumentCommands() = default;

  static DocumentCommands *instance() { return InstalledParts<DocumentCommands>::get(); }
  static void install(DocumentCommands *commands) {
    InstalledParts<DocumentCommands>::install(commands);
  }

  // Asks what to do with the unsaved changes before msg ("Quit", "New
  // Scene", ...) replaces the scene. False: the caller must not go on.
  virtual bool saveSceneIfNeeded(const QString &msg);
  // After the save guard, a new untitled scene becomes current (clean, with
  // an empty undo history). Cancelled: the scene stays.
  virtual void newScene();
  // Loads the scene file as the current scene; with checkSaveOldScene after
  // the save guard. With updateRecentFile the scene goes first in the recent
  // scenes. False when refused, cancelled or not loaded.
  virtual bool loadScene(const TFilePath &path, bool updateRecentFile, bool checkSaveOldScene);
  // The current scene; an untitled scene is not saved by the defaults.
  virtual bool saveScene(int flags);
  // The scene and every modified level, sound and palette.
  virtual bool saveAll(int flags);
  // The modified levels, sounds and palettes only.
  virtual void saveNonSceneFiles();
};
