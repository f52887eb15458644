#include "columncommand.h"

#include "cellcommandcontext.h"

namespace ColumnCmd {

bool canResequence(int index) { return false; }

void resequence(int index) {}

void cloneChild(int index) {}

}  // namespace ColumnCmd
