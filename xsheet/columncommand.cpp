#include "columncommand.h"

namespace ColumnCmd {
void deleteColumn(int, bool) {}
void insertEmptyColumn(int) {}
bool checkExpressionReferences(const std::set<int> &, const std::set<TFx *> &, bool, bool) {
  return true;
}
}  // namespace ColumnCmd
