#pragma once

// The four scene file dialogs. They only gather and check the path; the
// document operations do the work. Each run* shows a kept instance of its
// dialog (created on first use as a child of the main window) modally and
// returns whether it was accepted, that is whether the document operation
// it ran succeeded (false when cancelled).

#include "filebrowserpopup.h"

class LoadScenePopup final : public FileBrowserPopup {
  Q_OBJECT

public:
  LoadScenePopup();

  // The project's drawings folder in the cleanup and ink rooms, its palettes
  // folder in the palette room, its scenes folder elsewhere.
  void setInitialFolderByCurrentRoom();

protected:
  void initFolder() override { setInitialFolderByCurrentRoom(); }
  bool execute() override;
  void showEvent(QShowEvent *event) override;

protected slots:
  // A double click on a scene file acts like OK.
  void onFilePathDoubleClicked(const TFilePath &path) override;
};

class LoadSubScenePopup final : public FileBrowserPopup {
  Q_OBJECT

public:
  LoadSubScenePopup();

protected:
  void initFolder() override;
  bool execute() override;
  void showEvent(QShowEvent *event) override;
};

class SaveSceneAsPopup final : public FileBrowserPopup {
  Q_OBJECT

public:
  SaveSceneAsPopup();

protected:
  void initFolder() override;
  bool execute() override;
};

class SaveSubSceneAsPopup final : public FileBrowserPopup {
  Q_OBJECT

public:
  SaveSubSceneAsPopup();

protected:
  void initFolder() override;
  bool execute() override;
};

namespace ScenePopups {

// "Load Scene": loads the chosen scene through IoCmd::loadScene.
bool runLoadScene();
// "Save Scene": asks a path and saves the whole scene there.
bool runSaveSceneAs();
// "Load Sub-Scene": loads the chosen scene as a sub-xsheet.
bool runLoadSubScene();
// "Sub-Scene": saves the current sub-xsheet as a scene.
bool runSaveSubSceneAs();

}  // namespace ScenePopups
