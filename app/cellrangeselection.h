#pragma once

#include "tselection.h"

// What the shell and the panels read of the exposure sheet's cell selection,
// which lives in a later folder and implements this.
class CellRangeSelection : public TSelection {
public:
  // Corners as stored; an empty selection gives r0 > r1 or c0 > c1.
  virtual void getSelectedCells(int &r0, int &c0, int &r1, int &c1) const = 0;
  // The row lies from the first to the last selected row, bounds included.
  virtual bool isRowSelected(int row) const = 0;
};
