#pragma once

// Edits the onion-skin marks of a mask the way the frame ruler's dots do: a
// click turns the mark of a row on or off, and a drag from there paints the
// same state over every row the mouse passes. Fixed marks name a row; the
// relative ones, of either relative mode, an offset from the current row,
// where the ruler draws them.

#include "onionskinmask.h"

class OnionSkinMaskModifier {
public:
  OnionSkinMaskModifier(const OnionSkinMask &mask, int currentRow);

  // Starts a gesture on the row. A relative click on the current row starts
  // nothing: that row is always shown.
  void click(int row, bool isFixed);
  // Paints the clicked state over the rows from the last one reached to row.
  void drag(int row);
  // Paints up to the row and ends the gesture.
  void release(int row);

  const OnionSkinMask &getMask() const { return m_mask; }

private:
  bool isMarked(int row) const;
  void mark(int row, bool on);

  OnionSkinMask m_mask;
  int m_currentRow;
  int m_lastRow  = -1;
  bool m_isFixed = false;
  bool m_status  = false;  // the state the gesture paints
  bool m_active  = false;  // a click started a gesture not yet released
};
