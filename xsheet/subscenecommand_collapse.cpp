#include "subscenecommand.h"
#include "subscenecommand_p.h"

#include "cellcommandcontext.h"

namespace SubsceneCmd {

void collapse(std::set<int> &) {}

void collapse(const QList<TStageObjectId> &) {}

void collapse(const QList<TFxP> &) {}

}  // namespace SubsceneCmd
