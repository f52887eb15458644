#pragma once

// The picture of a scene that browsers and the start-up tiles show: its
// first frame over the scene's background, small, in the file named by
// KravoScene::getIconPath beside the scene file.

class KravoScene;
class TFilePath;
class TXsheet;

namespace SceneIcon {

// Renders row 0 of xsheet (its visible level columns, left to right, over
// the background colour, framed by the current camera) and writes it for
// the scene file at scenePath (a real path). Throws TException when the
// picture cannot be written; the previous picture then stays.
void write(KravoScene *scene, TXsheet *xsheet, const TFilePath &scenePath);

}  // namespace SceneIcon
