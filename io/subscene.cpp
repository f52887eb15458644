#include "iocommand.h"

namespace IoCmd {

bool loadSubScene() { return false; }
bool loadSubScene(const TFilePath &) { return false; }

}  // namespace IoCmd
