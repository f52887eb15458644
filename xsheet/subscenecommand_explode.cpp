#include "subscenecommand.h"
#include "subscenecommand_p.h"

#include "cellcommandcontext.h"

namespace SubsceneCmd {

void explode(int) {}

}  // namespace SubsceneCmd
