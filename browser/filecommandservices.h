#pragma once

// What the file commands of the browser and the scene cast use of the folders
// above this one: the flipbook that views a file, the batch task list, the
// scene export dialog, the converter and the colour separation. Those folders
// install their parts at start-up; until then viewing opens nothing, no task
// is added and no dialog opens.

#include "installedparts.h"

#include <vector>

class QString;
class QWidget;
class TFilePath;
class TXshSimpleLevel;

class FileCommandServices {
public:
  virtual ~FileCommandServices() = default;

  static FileCommandServices *instance() { return InstalledParts<FileCommandServices>::get(); }
  static void install(FileCommandServices *services) {
    InstalledParts<FileCommandServices>::install(services);
  }

  // Opens the file in a pooled flipbook (frames, step and shrink from the
  // preferences, no sound); the flipbook's window, or null when the file
  // cannot be viewed (the flipbook reports why). Never the desktop's player:
  // callers that want it decide with "defaultViewerEnabled" first.
  virtual QWidget *viewFile(const TFilePath &path) { return nullptr; }
  // Plays a level of the scene from memory in a pooled flipbook, for levels
  // with no file (yet); the flipbook's window, or null.
  virtual QWidget *viewLevel(TXshSimpleLevel *level) { return nullptr; }

  // The batch task list: whether its tasks panel was ever built, and the
  // render and cleanup tasks added for a file. A failure adds nothing and
  // answers false, with the reason (naming the file) in *error when given.
  virtual bool hasTasksTree() { return false; }
  virtual bool addComposerTask(const TFilePath &scenePath, QString *error = nullptr) {
    return false;
  }
  virtual bool addCleanupTask(const TFilePath &path, QString *error = nullptr) { return false; }

  // The "Export Scene" dialog on a list of scene files, not shown yet; null
  // when there is none. setExportScenes replaces the list of a dialog made
  // here before.
  virtual QWidget *createExportScenePopup(const std::vector<TFilePath> &scenes) { return nullptr; }
  virtual void setExportScenes(QWidget *popup, const std::vector<TFilePath> &scenes) {}

  // The Convert dialog (no file-to-convert field), one for the program: whether
  // it is converting; otherwise it takes the files and runs modally.
  virtual bool isConverting() { return false; }
  virtual void convertFiles(const std::vector<TFilePath> &files) {}

  // The Separate by colors dialog, one for the program: whether it is
  // separating; otherwise it takes the files and is shown, raised and
  // activated (not modal).
  virtual bool isSeparating() { return false; }
  virtual void separateFilesByColors(const std::vector<TFilePath> &files) {}
};
