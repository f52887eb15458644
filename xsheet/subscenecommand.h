#pragma once

// Collapsing columns into a sub-xsheet and exploding a sub-xsheet column.
// They come with the sub-xsheet commands; until then they change nothing.

#include <set>

namespace SubsceneCmd {
void collapse(std::set<int> &indices);
void explode(int index);
}  // namespace SubsceneCmd
