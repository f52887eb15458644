#include "iocommand.h"

namespace IoCmd {

bool exposeLevel(TXshSimpleLevel *, int, int, bool, bool) { return false; }
bool exposeComment(int, int &, QList<QString>, QString) { return false; }
bool importLipSync(TFilePath, QList<TFrameId>, QList<QString>, QString) { return false; }

}  // namespace IoCmd
