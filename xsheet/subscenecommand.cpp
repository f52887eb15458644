#include "subscenecommand.h"
#include "xsheetcommands.h"

namespace SubsceneCmd {

void collapse(std::set<int> &) {}
void explode(int) {}

}  // namespace SubsceneCmd

void XsheetGUI::installSubsceneCommands() {}
