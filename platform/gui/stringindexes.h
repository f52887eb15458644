#pragma once

// Lists of frame numbers (or style indexes) typed as numbers and ranges
// separated by commas, such as "1,3-5".

#include <QString>

#include <vector>

// The integers the text denotes, ascending, duplicates kept. Pieces between
// commas are a number or two numbers joined by "-" (either order, both ends
// included); empty pieces are skipped, and a blank around a number is
// allowed. Any malformed piece makes the whole result empty, as does an
// empty text, so an empty result means "no valid list". A text that would
// expand to more than kMaxStringIndexes numbers counts as malformed too.
std::vector<int> string2Indexes(const QString &values);

// Beyond this a typed range ("1-2000000000") is refused rather than expanded.
const int kMaxStringIndexes = 100000;
