// Dragging keys and their ease handles in the cell area.

#include "keyframemover.h"

#include "cellcommandcontext.h"
#include "keyframedata.h"
#include "keyframehandlemover.h"
#include "xsheetviewer.h"

#include "orientation.h"
#include "preferences.h"
#include "tstageobject.h"
#include "tstageobjecttree.h"
#include "txsheet.h"
#include "txshcolumn.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QWidget>

#include <algorithm>
#include <map>

namespace {

typedef std::pair<int, int> KeyMoverPosition;  // row, column

TStageObject *keyMoverObject(TXsheet *xsh, int col) {
  return xsh->getStageObject(keyframeObjectId(xsh, col));
}

// Whether the snapshot writes keys back into the column: it leaves locked,
// sound and folder columns alone, so they must not be emptied either.
bool keyMoverRestores(TXsheet *xsh, int col) {
  TXshColumn *column = col >= 0 ? xsh->getColumn(col) : nullptr;
  return !column || !(column->getSoundColumn() || column->getFolderColumn() ||
                      column->isLocked(true));
}

// The objects under the positions' columns, each once (the camera may sit
// under several negative columns), with the first column that shows it.
std::map<TStageObject *, int> keyMoverObjects(TXsheet *xsh,
                                              const std::set<KeyMoverPosition> &positions) {
  std::set<int> columns;
  for (const KeyMoverPosition &pos : positions) columns.insert(pos.second);
  std::map<TStageObject *, int> objects;
  for (int col : columns) objects.emplace(keyMoverObject(xsh, col), col);
  return objects;
}

// Runs f over the positions, upwards when the keys go up and downwards when
// they go down, so that a key never lands on one still to be moved.
template <class F>
void forEachKeyMoverPosition(const std::set<KeyMoverPosition> &positions, int dr, F f) {
  if (dr < 0)
    for (auto it = positions.begin(); it != positions.end(); ++it) f(*it);
  else
    for (auto it = positions.rbegin(); it != positions.rend(); ++it) f(*it);
}

}  // namespace

//-----------------------------------------------------------------------------
// KeyframeMover

KeyframeMover::KeyframeMover() {}

KeyframeMover::~KeyframeMover() { delete m_lastKeyframeData; }

TXsheet *KeyframeMover::getXsheet() const { return currentXsheet(); }

void KeyframeMover::start(TKeyframeSelection *selection, int qualifiers) {
  selection->unselectLockedColumn();
  m_qualifiers = m_startQualifiers = qualifiers;
  m_startSelectedKeyframes = selection->getSelection();
  getKeyframes();
}

void KeyframeMover::getKeyframes() {
  m_lastKeyframes.clear();
  TXsheet *xsh = getXsheet();
  for (const auto &entry : keyMoverObjects(xsh, m_startSelectedKeyframes))
    for (int row : entry.first->getKeyframeRows())
      m_lastKeyframes.insert(KeyMoverPosition(row, entry.second));
  delete m_lastKeyframeData;
  m_lastKeyframeData = new TKeyframeData();
  m_lastCurves.clear();
  // Whole curves when they hold every key; the record, key by key, only
  // when an object has skeleton keys as well.
  const std::map<TStageObject *, int> objects = keyMoverObjects(xsh, m_lastKeyframes);
  bool whole = true;
  for (const auto &entry : objects) whole = whole && !entry.first->hasSkeletonDeformation();
  if (whole)
    for (const auto &entry : objects) entry.first->getKeySnapshot(m_lastCurves[entry.second]);
  else
    m_lastKeyframeData->setKeyframes(m_lastKeyframes, xsh);
}

void KeyframeMover::setKeyframes() {
  TXsheet *xsh = getXsheet();
  if (!m_lastKeyframeData || !xsh) return;
  if (!m_lastCurves.empty()) {
    // Whole curves back at once: the same keys the record would write, at a
    // fraction of the cost of a drag step over long animations.
    for (const auto &entry : keyMoverObjects(xsh, m_lastKeyframes)) {
      auto curves = m_lastCurves.find(entry.second);
      if (curves != m_lastCurves.end() && keyMoverRestores(xsh, entry.second))
        entry.first->setKeySnapshot(curves->second);
    }
    return;
  }
  for (const auto &entry : keyMoverObjects(xsh, m_lastKeyframes)) {
    if (!keyMoverRestores(xsh, entry.second)) continue;
    // From the last key up, so that each removal is at the end of the curves.
    const std::set<int> rows = entry.first->getKeyframeRows();
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
      entry.first->removeKeyframeWithoutUndo(*it);
  }
  m_lastKeyframeData->getKeyframes(m_lastKeyframes, xsh);
}

bool KeyframeMover::moveKeyframes(int dr, std::set<KeyMoverPosition> &newPositions,
                                  TKeyframeSelection *selection) {
  const std::set<KeyMoverPosition> &positions =
      selection ? selection->getSelection() : m_startSelectedKeyframes;
  if (positions.empty()) return false;
  // Back on its start row an insert or overwrite drag shows the keys as they
  // were; a step-by-step move is already there.
  if (dr == 0 && ((m_qualifiers & eMoveKeyframes) || !m_lastKeyframeData)) return false;
  if (m_qualifiers & eMoveKeyframes) return moveSteps(dr, positions, newPositions);
  return shiftFromSnapshot(dr, newPositions);
}

bool KeyframeMover::moveSteps(int dr, const std::set<KeyMoverPosition> &positions,
                              std::set<KeyMoverPosition> &newPositions) {
  TXsheet *xsh    = getXsheet();
  const bool copy = (m_qualifiers & eCopyKeyframes) != 0;
  // The whole step is refused when one key cannot go.
  for (const KeyMoverPosition &pos : positions) {
    int target = pos.first + dr;
    if (target < 0) {
      if (pos.first == 0) return false;
      target = 0;
      dr     = -pos.first;
    }
    if (keyMoverObject(xsh, pos.second)->isKeyframe(target) &&
        (copy || !positions.count(KeyMoverPosition(target, pos.second))))
      return false;
  }
  forEachKeyMoverPosition(positions, dr, [&](const KeyMoverPosition &pos) {
    const int target      = pos.first + dr;
    TStageObject *object  = keyMoverObject(xsh, pos.second);
    if (copy) {
      if (object->isKeyframe(pos.first))
        object->setKeyframeWithoutUndo(target, object->getKeyframe(pos.first));
    } else
      object->moveKeyframe(target, pos.first);
    newPositions.insert(KeyMoverPosition(target, pos.second));
  });
  // The rest of the drag carries the copies.
  if (copy) m_qualifiers = eMoveKeyframes;
  return true;
}

bool KeyframeMover::shiftFromSnapshot(int dr, std::set<KeyMoverPosition> &newPositions) {
  setKeyframes();
  for (const KeyMoverPosition &pos : m_startSelectedKeyframes)
    if (pos.first + dr < 0) dr = -pos.first;
  if (dr == 0) {
    newPositions = m_startSelectedKeyframes;
    return true;
  }
  TXsheet *xsh    = getXsheet();
  const bool copy = (m_qualifiers & eCopyKeyframes) != 0;
  newPositions.clear();
  // In the order of the move, so that a key taken from the target of an
  // earlier one has already left: otherwise keys of the selection spaced dr
  // apart would write over, or take, each other.
  forEachKeyMoverPosition(m_startSelectedKeyframes, dr, [&](const KeyMoverPosition &pos) {
    const int row = pos.first, target = row + dr;
    TStageObject *object = keyMoverObject(xsh, pos.second);
    newPositions.insert(KeyMoverPosition(target, pos.second));
    if (!object->isKeyframe(row)) return;
    if (m_qualifiers & eOverwriteKeyframes) {
      object->removeKeyframeWithoutUndo(target);
      if (copy)
        object->setKeyframeWithoutUndo(target, object->getKeyframe(row));
      else
        object->moveKeyframe(target, row);
    } else if (m_qualifiers & eInsertKeyframes) {
      // Onto a free row the key just moves there (onto a key, nothing moves).
      if (!copy && object->moveKeyframe(target, row)) return;
      const TStageObject::Keyframe key = object->getKeyframe(row);
      if (!copy) object->removeKeyframeWithoutUndo(row);
      std::set<int> run;
      for (int r = target; r != row && object->isKeyframe(r); ++r) run.insert(r);
      if (!run.empty()) object->moveKeyframes(run, 1);
      object->setKeyframeWithoutUndo(target, key);
    }
  });
  return true;
}

void KeyframeMover::replay(int dr) {
  m_qualifiers = m_startQualifiers;
  std::set<KeyMoverPosition> scratch;
  moveKeyframes(dr, scratch, nullptr);
}

//-----------------------------------------------------------------------------
// UndoMoveKeyFrame

UndoMoveKeyFrame::UndoMoveKeyFrame(int dr, std::shared_ptr<KeyframeMover> mover)
    : m_dr(dr), m_mover(std::move(mover)) {}

void UndoMoveKeyFrame::undo() const {
  m_mover->setKeyframes();
  notifyXsheet();
}

void UndoMoveKeyFrame::redo() const {
  // From the start mode: a copying drag copies again rather than moving the
  // originals.
  m_mover->replay(m_dr);
  notifyXsheet();
}

QString UndoMoveKeyFrame::getHistoryString() { return QObject::tr("Move Keyframe"); }

//-----------------------------------------------------------------------------
// KeyframeMoverTool

KeyframeMoverTool::KeyframeMoverTool(XsheetViewer *viewer, bool justMovement)
    : XsheetGUI::DragTool(viewer)
    , m_firstCol(firstShownColumn())
    , m_justMovement(justMovement)
    , m_mover(std::make_shared<KeyframeMover>()) {}

KeyframeMoverTool::~KeyframeMoverTool() {}

int KeyframeMoverTool::firstShownColumn() const {
  Preferences *prefs = Preferences::instance();
  return prefs->getBoolValue(showXsheetCameraColumn) &&
                 prefs->getBoolValue(showKeyframesOnXsheetCellArea)
             ? -1
             : 0;
}

TKeyframeSelection *KeyframeMoverTool::getSelection() {
  return getViewer()->getKeyframeSelection();
}

TCellSelection *KeyframeMoverTool::getCellSelection() { return getViewer()->getCellSelection(); }

void KeyframeMoverTool::onClick(const QMouseEvent *e) {
  m_firstKeyframeMovement = true;
  m_selecting             = false;
  XsheetViewer *viewer    = getViewer();
  const CellPosition cell = viewer->xyToPosition(e->pos());
  const int row = cell.frame(), col = cell.layer();
  m_firstRow = row;
  m_firstCol = col;

  TKeyframeSelection *selection = getSelection();
  if (!m_justMovement) {
    if (e->modifiers() & Qt::ControlModifier)
      ctrlSelect(row, col);
    else if (e->modifiers() & Qt::ShiftModifier)
      shiftSelect(row, col);
    else if (!selection->isSelected(row, col)) {
      selection->selectNone();
      selection->select(row, col);
      m_selecting = true;
    }
    selection->makeCurrent();
  }
  m_startSelection.select(selection->getSelection());
  viewer->update();

  m_startPos = m_curPos = TPointD(e->pos().x(), e->pos().y());

  TCellSelection *cells = getCellSelection();
  if (!cells->isEmpty()) {
    int r0, c0, r1, c1;
    cells->getSelectedCells(r0, c0, r1, c1);
    if (m_startSelection.isEmpty())
      m_offset = TPointD(row - r0, col - c0);
    else
      m_offset = TPointD(row - m_startSelection.getFirstRow(), std::min(c0, col) - col);
  } else if (!m_startSelection.isEmpty())
    m_offset = TPointD(row - m_startSelection.getFirstRow(), 0);
}

void KeyframeMoverTool::onDrag(const QMouseEvent *e) {
  m_curPos                = TPointD(e->pos().x(), e->pos().y());
  const CellPosition cell = getViewer()->xyToPosition(e->pos());
  const int row = cell.frame(), col = cell.layer();
  if (m_selecting) {
    rectSelect(row, col);
    return;
  }
  if (m_firstKeyframeMovement) {
    const Qt::KeyboardModifiers modifiers = e->modifiers();
    int qualifiers = 0;
    if (modifiers & Qt::ControlModifier) qualifiers |= KeyframeMover::eCopyKeyframes;
    if (modifiers & Qt::ShiftModifier)
      qualifiers |= KeyframeMover::eInsertKeyframes;
    else if (modifiers & Qt::AltModifier)
      qualifiers |= KeyframeMover::eOverwriteKeyframes;
    else
      qualifiers |= KeyframeMover::eMoveKeyframes;
    m_mover->start(getSelection(), qualifiers);
    m_firstKeyframeMovement = false;
  }
  onCellChange(row, col);
  refreshCellsArea();
}

void KeyframeMoverTool::onCellChange(int row, int) {
  TKeyframeSelection *selection = getSelection();
  const int base = (m_mover->getQualifiers() & KeyframeMover::eMoveKeyframes)
                       ? selection->getFirstRow()
                       : m_startSelection.getFirstRow();
  const int dr = row - (base + int(m_offset.x));
  std::set<KeyMoverPosition> newPositions;
  if (m_mover->moveKeyframes(dr, newPositions, selection)) selection->select(newPositions);
}

void KeyframeMoverTool::onRelease(const CellPosition &) {
  if (m_selecting) {
    m_selecting = false;
    refreshCellsArea();
    return;
  }
  m_offset     = TPointD(0, 0);
  const int dr = getSelection()->getFirstRow() - m_startSelection.getFirstRow();
  if (dr == 0) return;
  TUndoManager::manager()->add(new UndoMoveKeyFrame(dr, m_mover));
  setSceneDirty();
  notifyXsheet();
}

void KeyframeMoverTool::drawCellsArea(QPainter &p) {
  if (!m_selecting) return;
  QPen pen(Qt::black);
  pen.setStyle(Qt::DashLine);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  const int w = int(m_curPos.x - m_startPos.x), h = int(m_curPos.y - m_startPos.y);
  p.drawRect(QRect(int(m_startPos.x), int(m_startPos.y), w, h));
}

bool KeyframeMoverTool::canMove(const TPoint &pos) {
  const int col = getViewer()->orientation()->isVerticalTimeline() ? pos.x : pos.y;
  if (col < 0) return false;
  return col == getViewer()->xyToPosition(m_startPos).layer() + int(m_offset.y);
}

void KeyframeMoverTool::ctrlSelect(int row, int col) {
  TKeyframeSelection *selection = getSelection();
  if (selection->isSelected(row, col))
    selection->unselect(row, col);
  else
    selection->select(row, col);
}

namespace {

// Adds every key of the columns c0..c1 (the shown ones) between rows r0 and
// r1 to the selection.
void selectKeysInRect(XsheetViewer *viewer, TKeyframeSelection *selection, int r0, int c0, int r1,
                      int c1, int firstShown) {
  TXsheet *xsh = viewer->getXsheet();
  if (r0 > r1) std::swap(r0, r1);
  if (c0 > c1) std::swap(c0, c1);
  c0 = std::max(c0, firstShown);
  c1 = std::min(c1, xsh->getColumnCount() - 1);
  for (int c = c0; c <= c1; ++c) {
    TStageObject *object =
        xsh->getStageObjectTree()->getStageObject(viewer->getObjectId(c), false);
    int k0, k1;
    if (!object || !object->getKeyframeRange(k0, k1)) continue;
    for (int r = std::max(r0, k0); r >= 0 && r <= std::min(r1, k1); ++r)
      if (object->isKeyframe(r)) selection->select(r, c);
  }
}

}  // namespace

void KeyframeMoverTool::shiftSelect(int row, int col) {
  TKeyframeSelection *selection = getSelection();
  const int first = firstShownColumn();
  const int last  = getViewer()->getXsheet()->getColumnCount() - 1;
  int r0 = 0, r1 = -1, c0 = first, c1 = first - 1;
  bool any = false;
  for (const KeyMoverPosition &pos : selection->getSelection()) {
    if (pos.second < first || pos.second > last) continue;
    if (!any) {
      r0 = r1 = pos.first, c0 = c1 = pos.second;
      any = true;
    }
    r0 = std::min(r0, pos.first), r1 = std::max(r1, pos.first);
    c0 = std::min(c0, pos.second), c1 = std::max(c1, pos.second);
  }
  int ra, rb, ca, cb;
  if (row >= r0 && col >= c0)
    ra = r0, rb = row, ca = c0, cb = col;
  else if (row <= r1 && col <= c1)
    ra = row, rb = r1, ca = col, cb = c1;
  else if (col > c0)
    ra = row, rb = r1, ca = c0, cb = col;
  else if (col <= c1)
    ra = r0, rb = row, ca = col, cb = c1;
  else
    return;
  selectKeysInRect(getViewer(), selection, ra, ca, rb, cb, first);
}

void KeyframeMoverTool::rectSelect(int row, int col) {
  TKeyframeSelection *selection = getSelection();
  selection->selectNone();
  selectKeysInRect(getViewer(), selection, m_firstRow, m_firstCol, row, col, firstShownColumn());
  m_startSelection.select(selection->getSelection());
  refreshCellsArea();
}

//-----------------------------------------------------------------------------

namespace XsheetGUI {

DragTool *DragTool::makeKeyframeMoverTool(XsheetViewer *viewer) {
  return new KeyframeMoverTool(viewer, false);
}

DragTool *DragTool::makeKeyFrameHandleMoverTool(XsheetViewer *viewer, bool isEaseOut, int keyRow) {
  return new KeyFrameHandleMoverTool(
      viewer, isEaseOut ? KeyFrameHandleMoverTool::EaseOut : KeyFrameHandleMoverTool::EaseIn,
      keyRow);
}

}  // namespace XsheetGUI
