#include "scenepopups.h"

namespace ScenePopups {

bool runLoadScene() { return false; }
bool runSaveSceneAs() { return false; }
bool runLoadSubScene() { return false; }
bool runSaveSubSceneAs() { return false; }

}  // namespace ScenePopups
