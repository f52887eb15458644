#pragma once

// The four scene file dialogs, created on first use as children of the main
// window and kept for the rest of the run. Each run* shows its dialog
// modally and returns whether the document operation it ran succeeded
// (false when cancelled).

namespace ScenePopups {

// "Load Scene": loads the chosen scene through IoCmd::loadScene.
bool runLoadScene();
// "Save Scene": asks a path and saves the whole scene there.
bool runSaveSceneAs();
// "Load Sub-Xsheet": loads the chosen scene as a sub-xsheet.
bool runLoadSubScene();
// "Sub-xsheet": saves the current sub-xsheet as a scene.
bool runSaveSubSceneAs();

}  // namespace ScenePopups
