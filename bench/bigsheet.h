#pragma once

// The big sheet several benchmarks share: one vector level per column, holds
// of 1 to 8 frames drawn from a fixed seed, so every run sees the same cells.

#include "txsheet.h"
#include "txshcellcolumn.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include <random>
#include <string>
#include <vector>

inline TXsheetP buildBigSheet(int columnCount, int rowCount) {
  TXsheetP xsh(new TXsheet);
  std::mt19937 random(1234);
  std::uniform_int_distribution<int> hold(1, 8);
  std::vector<TXshCell> cells(static_cast<size_t>(rowCount));
  for (int c = 0; c < columnCount; ++c) {
    TXshSimpleLevel *sl = new TXshSimpleLevel(L"L" + std::to_wstring(c));
    sl->setType(PLI_XSHLEVEL);
    TXshLevelP level(sl);
    int frame = 1;
    for (int r = 0; r < rowCount;) {
      const int length = hold(random);
      for (int k = 0; k < length && r < rowCount; ++k, ++r)
        cells[size_t(r)] = TXshCell(level, TFrameId(frame));
      ++frame;
    }
    xsh->setCells(0, c, rowCount, cells.data());
  }
  return xsh;
}
