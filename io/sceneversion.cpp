#include "iocommand.h"

namespace IoCmd {

bool saveSceneVersion() { return false; }

}  // namespace IoCmd
