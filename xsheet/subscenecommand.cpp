#include "subscenecommand.h"

namespace SubsceneCmd {

void collapse(std::set<int> &) {}
void explode(int) {}

}  // namespace SubsceneCmd
