#pragma once

#include "cellrangeselection.h"
#include "selectionpopup.h"
#include "tinbetween.h"

#include <QList>
#include <QString>

#include <string>

class TXshCell;

// A rectangle of exposure-sheet cells: rows (frames) by columns. While it is
// the current selection it binds the cell commands to its own methods; the
// work behind each command lives in the file of its group.
class TCellSelection final : public CellRangeSelection {
public:
  // Inclusive bounds, column first.
  class Range {
  public:
    int m_c0, m_r0, m_c1, m_r1;

    Range() : m_c0(0), m_r0(0), m_c1(-1), m_r1(-1) {}
    // Corners as given, in the order of selectCells.
    Range(int r0, int c0, int r1, int c1) : m_c0(c0), m_r0(r0), m_c1(c1), m_r1(r1) {}
    bool isEmpty() const { return m_c1 < m_c0 || m_r1 < m_r0; }
    int getRowCount() const { return m_r1 - m_r0 + 1; }
    int getColCount() const { return m_c1 - m_c0 + 1; }
    bool contains(int r, int c) const { return m_r0 <= r && r <= m_r1 && m_c0 <= c && c <= m_c1; }
  };

  TCellSelection();
  TCellSelection(const TCellSelection &other);
  explicit TCellSelection(const Range &range);
  // Rows and columns in any order.
  TCellSelection(int r0, int c0, int r1, int c1);
  ~TCellSelection() override;

  void enableCommands() override;
  bool isEmpty() const override { return m_range.isEmpty(); }
  // Emits nothing and leaves the canvas-size command as it is.
  void selectNone() override;

  // Corners in any order; enables the canvas-size command exactly when the
  // rectangle shows one raster level. Emits nothing: callers that want the
  // views to follow notify the selection handle.
  void selectCells(int r0, int c0, int r1, int c1);
  void selectCell(int row, int col);
  // Every row and column the sheet uses; the views follow.
  void selectAll();

  void getSelectedCells(int &r0, int &c0, int &r1, int &c1) const override;
  Range getSelectedCells() const { return m_range; }
  bool isCellSelected(int row, int col) const { return m_range.contains(row, col); }
  bool isRowSelected(int row) const override {
    return m_range.m_r0 <= row && row <= m_range.m_r1;
  }
  // True unless a selected column exists and is unlocked.
  bool areAllColSelectedLocked() const;

  // Whether a shortcut typed into a cell being renamed may run the command.
  static bool isEnabledCommand(const std::string &commandId);
  void setAlternativeCommandNames();

  // Range commands.
  void dRenumberCells();
  void reverseCells();
  void swingCells();
  void randomCells();
  void incrementCells();
  void resetStepCells();
  void increaseStepCells();
  void decreaseStepCells();
  void stepCells(int step);
  void step2Cells() { stepCells(2); }
  void step3Cells() { stepCells(3); }
  void step4Cells() { stepCells(4); }
  void eachCells(int each);
  void each2Cells() { eachCells(2); }
  void each3Cells() { eachCells(3); }
  void each4Cells() { eachCells(4); }
  void rollupCells();
  void rolldownCells();
  void reframeCells(int count);
  void reframe1Cells() { reframeCells(1); }
  void reframe2Cells() { reframeCells(2); }
  void reframe3Cells() { reframeCells(3); }
  void reframe4Cells() { reframeCells(4); }
  void reframeWithEmptyInbetweens();
  void openTimeStretchPopup();
  void cloneLevel();
  void setKeyframes();
  void shiftKeyframes(int direction);
  void shiftKeyframesDown() { shiftKeyframes(1); }
  void shiftKeyframesUp() { shiftKeyframes(-1); }

  // Copy, cut, delete, insert and clear.
  void copyCells();
  void cutCells() { cutCells(false); }
  void cutCells(bool withoutCopy);
  void deleteCells(bool withShift);
  void clearCells() { deleteCells(false); }
  void removeCells() { deleteCells(true); }
  void insertCells();
  void clearFrames();

  // Pastes.
  void doPaste();
  void pasteCells();
  void overWritePasteCells();
  void pasteKeyframesInto();
  void overwritePasteNumbers();
  void pasteDuplicateCells();

  // Typed cells.
  void renameCells(TXshCell &cell);
  void renameMultiCells(QList<TXshCell> &cells);

  // Drawings in cells.
  void createBlankDrawings();
  void createBlankDrawing(int row, int col, bool multiple);
  void duplicateFrames();
  void duplicateFrame(int row, int col, bool multiple);
  void fillEmptyCell();

  // Conversion.
  void convertToKravoRaster();
  void convertVectortoVector();
  bool areOnlyVectorCellsSelected();

  // Inbetweening.
  void inbetween(TInbetween::TweenAlgorithm algorithm);
  void inbetweenLinear() { inbetween(TInbetween::LinearInterpolation); }
  void inbetweenEaseIn() { inbetween(TInbetween::EaseInInterpolation); }
  void inbetweenEaseOut() { inbetween(TInbetween::EaseOutInterpolation); }
  void inbetweenEaseInOut() { inbetween(TInbetween::EaseInOutInterpolation); }

  // Holds and loops.
  void stopFrameHold();
  void stopFrameHold(int row, int col, bool multiple);
  void loopFrames();
  void loopFrameRange(int col, int r0, int r1);
  void removeFrameLoop();
  void removeFrameLoopRange(int col, int r0, int r1);

private:
  Range m_range;

  // The dialogs of the reframe and time-stretch commands, built on first use.
  SelectionPopup m_reframePopup;
  SelectionPopup m_timeStretchPopup;
};
