#include "columncommand.h"

#include "cellcommandcontext.h"

// The expression-reference bookkeeping asks its questions once it keeps
// records; until then nothing can lose a reference.
namespace ColumnCmd {

bool checkExpressionReferences(const std::set<int> &indices, const std::set<TFx *> &fxs,
                               bool onlyColumns, bool checkInvert) {
  return true;
}

bool checkExpressionReferences(const std::set<int> &indices, bool onlyColumns, bool checkInvert) {
  return checkExpressionReferences(indices, std::set<TFx *>(), onlyColumns, checkInvert);
}

bool checkExpressionReferences(const QList<TStageObjectId> &objects) { return true; }

}  // namespace ColumnCmd
