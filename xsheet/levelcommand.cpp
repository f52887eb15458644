#include "levelcommand.h"

namespace LevelCmd {
void addMissingLevelsToCast(std::set<TXshLevel *> &) {}
void addMissingLevelsToCast(const QList<TXshColumnP> &) {}
}  // namespace LevelCmd
