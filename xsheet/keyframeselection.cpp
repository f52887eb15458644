#include "keyframeselection.h"

#include "cellcommandcontext.h"
#include "cellkeyframedata.h"
#include "keyframedata.h"
#include "menuitemhandlers.h"
#include "xsheetviewer.h"

#include "tobjecthandle.h"
#include "tstageobjectcmd.h"
#include "tstageobjecttree.h"
#include "txsheet.h"
#include "txshcolumn.h"

#include <QApplication>
#include <QClipboard>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

typedef TKeyframeSelection::Position KeyPosition;
typedef std::set<KeyPosition> KeyPositions;

// The object of a column only when it exists: looking one up through the
// sheet would make it.
TStageObject *existingKeyObject(TXsheet *xsh, int col) {
  return xsh->getStageObjectTree()->getStageObject(keyframeObjectId(xsh, col), false);
}

bool keyColumnLocked(TXsheet *xsh, int col) {
  TXshColumn *column = col >= 0 ? xsh->getColumn(col) : nullptr;
  return column && column->isLocked(true);
}

// The keyframes on the clipboard, alone or with cells.
const TKeyframeData *clipboardKeyframes() {
  const QMimeData *data = QApplication::clipboard()->mimeData();
  if (const TKeyframeData *keys = dynamic_cast<const TKeyframeData *>(data)) return keys;
  if (const TCellKeyframeData *both = dynamic_cast<const TCellKeyframeData *>(data))
    return both->getKeyframeData();
  return nullptr;
}

int keyDataSize(const TKeyframeData *data) {
  return int(sizeof(TKeyframeData) + data->m_keyData.size() * sizeof(TStageObject::Keyframe));
}

void keysChanged() {
  setSceneDirty();
  notifyXsheet();
}

class PasteKeyframesUndo final : public TUndo {
  std::unique_ptr<TKeyframeSelection> m_selection;
  std::unique_ptr<TKeyframeData> m_newData, m_oldData;
  int m_r0, m_r1, m_c0, m_c1;

public:
  PasteKeyframesUndo(TKeyframeSelection *selection, TKeyframeData *newData, TKeyframeData *oldData,
                     int r0, int r1, int c0, int c1)
      : m_selection(selection)
      , m_newData(newData)
      , m_oldData(oldData)
      , m_r0(r0)
      , m_r1(r1)
      , m_c0(c0)
      , m_c1(c1) {}

  void undo() const override {
    KeyPositions positions = m_selection->getSelection();
    TKeyframeSelection::deleteKeyframesWithoutUndo(&positions);
    if (m_r0 != m_r1 + 1)
      TKeyframeSelection::shiftKeyframesWithoutUndo(m_r0, m_r1, m_c0, m_c1, true, true);
    positions = m_selection->getSelection();
    TKeyframeSelection::pasteKeyframesWithoutUndo(m_oldData.get(), &positions);
    notifyXsheet();
  }

  void redo() const override {
    if (m_r0 != m_r1 + 1)
      TKeyframeSelection::shiftKeyframesWithoutUndo(m_r0, m_r1, m_c0, m_c1, false, true);
    KeyPositions positions = m_selection->getSelection();
    TKeyframeSelection::pasteKeyframesWithoutUndo(m_newData.get(), &positions);
    notifyXsheet();
  }

  int getSize() const override {
    return int(sizeof(*this)) + keyDataSize(m_newData.get()) + keyDataSize(m_oldData.get());
  }
  QString getHistoryString() override { return QObject::tr("Paste Key Frames"); }
  int getHistoryType() override { return HistoryType::Xsheet; }
};

class DeleteKeyframesUndo final : public TUndo {
  std::unique_ptr<TKeyframeSelection> m_selection;
  std::unique_ptr<TKeyframeData> m_data;
  int m_r0, m_r1, m_c0, m_c1;

public:
  DeleteKeyframesUndo(TKeyframeSelection *selection, TKeyframeData *data, int r0, int r1, int c0,
                      int c1)
      : m_selection(selection), m_data(data), m_r0(r0), m_r1(r1), m_c0(c0), m_c1(c1) {}

  void undo() const override {
    if (m_r0 != m_r1 + 1)
      TKeyframeSelection::shiftKeyframesWithoutUndo(m_r0, m_r1, m_c0, m_c1, false, true);
    KeyPositions positions = m_selection->getSelection();
    TKeyframeSelection::pasteKeyframesWithoutUndo(m_data.get(), &positions);
    notifyXsheet();
  }

  void redo() const override {
    KeyPositions positions = m_selection->getSelection();
    TKeyframeSelection::deleteKeyframesWithoutUndo(&positions);
    if (m_r0 != m_r1 + 1)
      TKeyframeSelection::shiftKeyframesWithoutUndo(m_r0, m_r1, m_c0, m_c1, true, true);
    notifyXsheet();
  }

  int getSize() const override { return int(sizeof(*this)) + keyDataSize(m_data.get()); }
  QString getHistoryString() override { return QObject::tr("Delete Key Frames"); }
  int getHistoryType() override { return HistoryType::Xsheet; }
};

// Moving down shifts [r0, r1 - 1] open; moving up cuts the rows the keys
// move over. Both move by r1 - r0.
bool shiftKeyframesBetween(int r0, int r1, int c0, int c1, bool shiftFollowing) {
  if (r0 < r1)
    return TKeyframeSelection::shiftKeyframesWithoutUndo(r0, r1 - 1, c0, c1, false, shiftFollowing);
  return TKeyframeSelection::shiftKeyframesWithoutUndo(r0, 2 * r0 - r1 - 1, c0, c1, true,
                                                       shiftFollowing);
}

class ShiftKeyframesUndo final : public TUndo {
  int m_r0, m_r1, m_c0, m_c1;
  bool m_shiftFollowing;

public:
  ShiftKeyframesUndo(int r0, int r1, int c0, int c1, bool shiftFollowing)
      : m_r0(r0), m_r1(r1), m_c0(c0), m_c1(c1), m_shiftFollowing(shiftFollowing) {}

  void undo() const override {
    if (m_r0 == m_r1) return;
    if (m_r0 < m_r1)
      TKeyframeSelection::shiftKeyframesWithoutUndo(m_r0, m_r1 - 1, m_c0, m_c1, true,
                                                    m_shiftFollowing);
    else
      TKeyframeSelection::shiftKeyframesWithoutUndo(m_r1, m_r0 - 1, m_c0, m_c1, false,
                                                    m_shiftFollowing);
    notifyXsheet();
  }

  void redo() const override {
    if (m_r0 == m_r1) return;
    shiftKeyframesBetween(m_r0, m_r1, m_c0, m_c1, m_shiftFollowing);
    notifyXsheet();
  }

  int getSize() const override { return int(sizeof(*this)); }
  QString getHistoryString() override {
    return m_r0 < m_r1 ? QObject::tr("Shift Key Frames Down") : QObject::tr("Shift Key Frames Up");
  }
  int getHistoryType() override { return HistoryType::Xsheet; }
};

}  // namespace

TKeyframeSelection::~TKeyframeSelection() {}

void TKeyframeSelection::enableCommands() {
  auto bind = [this](const char *id, void (TKeyframeSelection::*method)()) {
    enableCommand(id, new CommandHandlerHelper<TKeyframeSelection>(this, method));
  };
  bind("MI_Copy", &TKeyframeSelection::copyKeyframes);
  bind("MI_Paste", &TKeyframeSelection::pasteKeyframes);
  bind("MI_Cut", &TKeyframeSelection::cutKeyframes);
  bind("MI_Clear", &TKeyframeSelection::deleteKeyframes);
  bind("MI_ShiftKeyframesDown", &TKeyframeSelection::shiftKeyframesDown);
  bind("MI_ShiftKeyframesUp", &TKeyframeSelection::shiftKeyframesUp);
}

void TKeyframeSelection::unselectLockedColumn() {
  TXsheet *xsh = currentXsheet();
  if (!xsh) return;
  for (auto it = m_positions.begin(); it != m_positions.end();) {
    if (keyColumnLocked(xsh, it->second))
      it = m_positions.erase(it);
    else
      ++it;
  }
}

bool TKeyframeSelection::select(const TSelection *selection) {
  const TKeyframeSelection *other = dynamic_cast<const TKeyframeSelection *>(selection);
  if (!other) return false;
  m_positions = other->m_positions;
  makeCurrent();
  return true;
}

void TKeyframeSelection::setKeyframes() {
  TXsheet *xsh = currentXsheet();
  if (m_positions.empty() || !xsh) return;
  const int row           = m_positions.begin()->first;
  const TStageObjectId id = keyframeObjectId(xsh, m_positions.begin()->second);
  TStageObject *object    = xsh->getStageObjectTree()->getStageObject(id, false);
  if (!object) return;
  TXsheetHandle *xshHandle   = app()->getCurrentXsheet();
  TObjectHandle *objectHandle = app()->getCurrentObject();
  if (object->isKeyframe(row)) {
    const TStageObject::Keyframe key = object->getKeyframe(row);
    TPointD center, offset;
    object->getCenterAndOffset(center, offset);
    object->removeKeyframeWithoutUndo(row);
    const TPointD pivot = object->getCenter(row);
    if (pivot != TPointD()) object->setCenter(row, pivot, pivot, true);
    UndoRemoveKeyFrame *undo = new UndoRemoveKeyFrame(id, row, key, center, offset, xshHandle);
    undo->setObjectHandle(objectHandle);
    TUndoManager::manager()->add(undo);
  } else {
    object->setKeyframeWithoutUndo(row);
    UndoSetKeyFrame *undo = new UndoSetKeyFrame(id, row, xshHandle);
    undo->setObjectHandle(objectHandle);
    TUndoManager::manager()->add(undo);
  }
  setSceneDirty();
  objectHandle->notifyObjectIdChanged(false);
}

void TKeyframeSelection::copyKeyframes() {
  TXsheet *xsh = currentXsheet();
  if (m_positions.empty() || !xsh) return;
  TKeyframeData *data = new TKeyframeData();
  data->setKeyframes(m_positions, xsh);
  QApplication::clipboard()->setMimeData(data);
}

void TKeyframeSelection::cutKeyframes() {
  copyKeyframes();
  deleteKeyframesWithShift(0, -1, 0, -1);
}

void TKeyframeSelection::shiftKeyframes(int direction) {
  // The keyframes move in place: the user's clipboard is not theirs to use.
  if (m_positions.empty()) return;
  const KeyPositions positions = m_positions;
  TXsheet *xsh                 = currentXsheet();
  XsheetViewer *viewer         = app()->getCurrentXsheetViewer();
  TKeyframeSelection *shown    = viewer ? viewer->getKeyframeSelection() : this;
  TUndoScopedBlock block;
  shown->clear();
  // Keys further along the move go first, so that a neighbour moving the
  // same way never stands in the way.
  std::vector<KeyPosition> order(positions.begin(), positions.end());
  if (direction > 0) std::reverse(order.begin(), order.end());
  for (const KeyPosition &pos : order) {
    const int row = pos.first, col = pos.second;
    if (col >= 0 && (!xsh->getColumn(col) || keyColumnLocked(xsh, col))) continue;
    shiftKeyframes(row, row + direction, col, col, false);
    // No key goes above the first row: one there stays selected where it is.
    shown->select(row + direction < 0 ? row : row + direction, col);
  }
}

void TKeyframeSelection::pasteKeyframesWithShift(int r0, int r1, int c0, int c1) {
  unselectLockedColumn();
  const TKeyframeData *data = clipboardKeyframes();
  TXsheet *xsh              = currentXsheet();
  if (!data || !xsh) return;
  // The destinations as the paste below places them: from the smallest row
  // and column of the selection.
  KeyPositions positions;
  if (!m_positions.empty()) {
    KeyPosition corner = *m_positions.begin();
    for (const KeyPosition &pos : m_positions) corner.second = std::min(corner.second, pos.second);
    positions.insert(corner);
    data->getKeyframes(positions);
  }
  std::unique_ptr<TKeyframeData> oldData(new TKeyframeData());
  oldData->setKeyframes(positions, xsh);
  const bool isShift = shiftKeyframesWithoutUndo(r0, r1, c0, c1, false, true);
  const bool pasted  = !m_positions.empty() && data->getKeyframes(m_positions, xsh);
  if (!pasted && !isShift) return;
  TKeyframeData *newData = new TKeyframeData();
  newData->setKeyframes(m_positions, xsh);
  TUndoManager::manager()->add(new PasteKeyframesUndo(new TKeyframeSelection(m_positions), newData,
                                                      oldData.release(), r0, r1, c0, c1));
  keysChanged();
}

void TKeyframeSelection::deleteKeyframesWithShift(int r0, int r1, int c0, int c1) {
  unselectLockedColumn();
  TXsheet *xsh = currentXsheet();
  if (m_positions.empty() || !xsh) return;
  std::unique_ptr<TKeyframeData> data(new TKeyframeData());
  data->setKeyframes(m_positions, xsh);
  std::unique_ptr<TKeyframeSelection> selection(new TKeyframeSelection(m_positions));
  const bool deleted = deleteKeyframesWithoutUndo(&m_positions);
  const bool isShift = shiftKeyframesWithoutUndo(r0, r1, c0, c1, true, true);
  if (!deleted && !isShift) return;
  TUndoManager::manager()->add(
      new DeleteKeyframesUndo(selection.release(), data.release(), r0, r1, c0, c1));
  keysChanged();
}

void TKeyframeSelection::shiftKeyframes(int r0, int r1, int c0, int c1, bool shiftFollowing) {
  unselectLockedColumn();
  if (!shiftKeyframesBetween(r0, r1, c0, c1, shiftFollowing)) return;
  TUndoManager::manager()->add(new ShiftKeyframesUndo(r0, r1, c0, c1, shiftFollowing));
  keysChanged();
}

bool TKeyframeSelection::shiftKeyframesWithoutUndo(int r0, int r1, int c0, int c1, bool cut,
                                                   bool shiftFollowing) {
  const int delta = cut ? r0 - r1 - 1 : r1 - r0 + 1;
  TXsheet *xsh    = currentXsheet();
  if (delta == 0 || c0 > c1 || !xsh) return false;
  bool moved = false;
  for (int c = c0; c <= c1; ++c) {
    TStageObject *object = existingKeyObject(xsh, c);
    int first, last;
    if (!object || !object->getKeyframeRange(first, last)) continue;
    std::set<int> rows;
    for (int row = r0; row <= last; ++row) {
      if (!object->isKeyframe(row)) continue;
      rows.insert(row);
      if (!shiftFollowing) break;
    }
    if (!rows.empty() && object->moveKeyframes(rows, delta)) moved = true;
  }
  return moved;
}

bool TKeyframeSelection::deleteKeyframesWithoutUndo(std::set<Position> *positions) {
  TXsheet *xsh = currentXsheet();
  if (!positions || positions->empty() || !xsh) return false;
  bool processed = false;
  for (const Position &pos : *positions) {
    if (keyColumnLocked(xsh, pos.second)) continue;
    processed            = true;
    TStageObject *object = existingKeyObject(xsh, pos.second);
    if (!object) continue;
    object->removeKeyframeWithoutUndo(pos.first);
    const TPointD center = object->getCenter(pos.first);
    if (center != TPointD()) object->setCenter(pos.first, center, center, true);
  }
  if (processed) positions->clear();
  return processed;
}

bool TKeyframeSelection::pasteKeyframesWithoutUndo(const TKeyframeData *data,
                                                   std::set<Position> *positions) {
  TXsheet *xsh = currentXsheet();
  if (!data || !positions || positions->empty() || !xsh) return false;
  return data->getKeyframes(*positions, xsh);
}
