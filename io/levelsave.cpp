#include "iocommand.h"

namespace IoCmd {

bool saveLevel(const TFilePath &, TXshSimpleLevel *, bool) { return false; }
bool saveLevel(const TFilePath &) { return false; }
bool saveLevel(TXshSimpleLevel *) { return false; }
bool saveLevel() { return false; }
bool saveSound(const TFilePath &, TXshSoundLevel *, bool) { return false; }
bool saveSound(TXshSoundLevel *) { return false; }

}  // namespace IoCmd
