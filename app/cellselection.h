#pragma once

// A stand-in: it sits in app/ only until xsheet/ lands, and moves there then.

#include "tselection.h"

// A rectangle of xsheet cells, as far as the application object needs one:
// it reads which rows are covered when the current frame moves. The xsheet
// panel's full cell selection grows from here.
class TCellSelection : public TSelection {
public:
  TCellSelection() {}
  TCellSelection(int r0, int c0, int r1, int c1) { selectCells(r0, c0, r1, c1); }

  // Corners in any order.
  void selectCells(int r0, int c0, int r1, int c1);
  void selectNone() override;
  bool isEmpty() const override { return m_r0 > m_r1 || m_c0 > m_c1; }

  // True when the row lies between the first and last selected rows, both included.
  bool isRowSelected(int row) const { return !isEmpty() && m_r0 <= row && row <= m_r1; }
  bool isCellSelected(int row, int col) const {
    return isRowSelected(row) && m_c0 <= col && col <= m_c1;
  }
  void getSelectedCells(int &r0, int &c0, int &r1, int &c1) const;

private:
  int m_r0 = 0, m_c0 = 0;
  int m_r1 = -1, m_c1 = -1;
};
