#pragma once

// Dragging keys along the frame axis of the cell area: the engine that
// moves, copies, inserts or writes over the selected keys, its undo record
// and the drag tool that picks the keys and drives the engine.

#include "keyframeselection.h"
#include "tstageobject.h"
#include "tgeometry.h"
#include "tundo.h"
#include "xsheetdragtool.h"

#include <map>
#include <memory>
#include <set>
#include <utility>

class TKeyframeData;
class TCellSelection;
class TXsheet;

class KeyframeMover {
public:
  enum Qualifier {
    eCopyKeyframes      = 0x1,  // the source keys stay
    eMoveKeyframes      = 0x2,  // the keys go step by step from where they are
    eInsertKeyframes    = 0x4,  // the keys at the target move one frame on
    eOverwriteKeyframes = 0x8   // the keys at the target are replaced
  };

private:
  int m_qualifiers = eMoveKeyframes;
  std::set<std::pair<int, int>> m_startSelectedKeyframes;
  std::set<std::pair<int, int>> m_lastKeyframes;
  TKeyframeData *m_lastKeyframeData = nullptr;
  // The same keys as whole curves, by the column that shows each object;
  // the record above stays empty then. When an object has skeleton keys,
  // which only the record keeps, these stay empty instead.
  std::map<int, TStageObject::KeySnapshot> m_lastCurves;
  // The mode chosen when the drag started: a copying drag turns itself into
  // a move after its first step, and a replay has to copy again.
  int m_startQualifiers = eMoveKeyframes;

public:
  KeyframeMover();
  ~KeyframeMover();

  KeyframeMover(const KeyframeMover &)            = delete;
  KeyframeMover &operator=(const KeyframeMover &) = delete;

  void start(TKeyframeSelection *selection, int qualifiers);
  // Shifts the keys by dr rows: those of the selection, or the ones selected
  // at the start when selection is null. False when the step is refused.
  bool moveKeyframes(int dr, std::set<std::pair<int, int>> &newPositions,
                     TKeyframeSelection *selection);
  // Gives the touched objects back the keys they had at the start.
  void setKeyframes();
  // Takes the snapshot of every key of the objects that hold a selected key.
  void getKeyframes();
  // From the start: the snapshot back, then the whole shift of the drag in
  // the mode it started with.
  void replay(int dr);

  int getQualifiers() const { return m_qualifiers; }
  TXsheet *getXsheet() const;

private:
  bool moveSteps(int dr, const std::set<std::pair<int, int>> &positions,
                 std::set<std::pair<int, int>> &newPositions);
  bool shiftFromSnapshot(int dr, std::set<std::pair<int, int>> &newPositions);
};

class UndoMoveKeyFrame final : public TUndo {
  int m_dr;
  std::shared_ptr<KeyframeMover> m_mover;

public:
  UndoMoveKeyFrame(int dr, std::shared_ptr<KeyframeMover> mover);

  void undo() const override;
  void redo() const override;
  int getSize() const override { return sizeof(*this); }
  QString getHistoryString() override;
  int getHistoryType() override { return HistoryType::Xsheet; }
};

class KeyframeMoverTool final : public XsheetGUI::DragTool {
  TKeyframeSelection m_startSelection;
  TPointD m_offset;
  int m_firstRow = 0;
  int m_firstCol;
  bool m_selecting = false;
  bool m_justMovement;
  TPointD m_startPos, m_curPos;
  std::shared_ptr<KeyframeMover> m_mover;
  bool m_firstKeyframeMovement = true;

public:
  KeyframeMoverTool(XsheetViewer *viewer, bool justMovement = false);
  ~KeyframeMoverTool() override;

  using XsheetGUI::DragTool::onClick;
  using XsheetGUI::DragTool::onDrag;
  using XsheetGUI::DragTool::onRelease;
  void onRelease(const CellPosition &pos) override;
  void onClick(const QMouseEvent *e) override;
  void onDrag(const QMouseEvent *e) override;
  void drawCellsArea(QPainter &p) override;

  // For the cell-and-key mover: whether a block carrying the selected keys
  // may go to pos (in the axes of the cells mover), and whether there are
  // keys to carry.
  bool canMove(const TPoint &pos);
  bool hasSelection() const { return !m_startSelection.isEmpty(); }

  TKeyframeSelection *getSelection();
  TCellSelection *getCellSelection();
  void ctrlSelect(int row, int col);
  void shiftSelect(int row, int col);
  void rectSelect(int row, int col);
  void onCellChange(int row, int col);

private:
  int firstShownColumn() const;
};
