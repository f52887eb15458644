#include "iocommand.h"

#include "kravoscene.h"

namespace IoCmd {

RenderingSuspender::RenderingSuspender() {}
RenderingSuspender::~RenderingSuspender() {}

bool saveSceneIfNeeded(QString) { return false; }
void newScene() {}
bool loadScene() { return false; }
bool loadScene(const TFilePath &, bool, bool) { return false; }
bool loadScene(KravoScene &, const TFilePath &, bool) { return false; }

}  // namespace IoCmd
