#include "xsheetcmd.h"

// Stepping the drawing of a cell to the next or previous one of its level.

#include "cellcommandcontext.h"
#include "cellselection.h"
#include "commandmanager.h"
#include "preferences.h"
#include "tapp.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "tscenehandle.h"
#include "tselectionhandle.h"
#include "tstageobject.h"
#include "tstageobjectid.h"
#include "tundo.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshcell.h"
#include "txshchildlevel.h"
#include "txshsimplelevel.h"
#include "txshsoundtextlevel.h"

#include <QObject>

#include <map>
#include <utility>
#include <vector>

namespace XshCmd {
// The cells a record may write, as stored before its first redo: undo writes
// them back, so it restores exactly whatever the hold preference did.
struct SubstitutionStoredCell {
  int m_row, m_col;
  TXshCell m_cell;
};
}  // namespace XshCmd

namespace {

bool substitutionSameDrawing(const TXshCell &a, const TXshCell &b) {
  return !a.isEmpty() && !b.isEmpty() && a.m_level == b.m_level && a.m_frameId == b.m_frameId;
}

void substitutionStore(std::vector<XshCmd::SubstitutionStoredCell> &cells, int row, int col) {
  if (row < 0 || col < 0) return;
  cells.push_back({row, col, currentXsheet()->getCell(row, col, false, false)});
}

void substitutionRestore(const std::vector<XshCmd::SubstitutionStoredCell> &cells) {
  TXsheet *xsh = currentXsheet();
  for (auto it = cells.rbegin(); it != cells.rend(); ++it) {
    if (it->m_cell.isEmpty())
      xsh->clearCells(it->m_row, it->m_col, 1);
    else
      xsh->setCell(it->m_row, it->m_col, it->m_cell);
  }
}

// The selection's rectangle and whether one is current, as both commands read them.
struct SubstitutionContext {
  TCellSelection::Range m_range;
  bool m_selected = false;
  int m_row       = 0;
  int m_col       = 0;

  SubstitutionContext() {
    TApp *app = TApp::instance();
    if (TCellSelection *selection =
            dynamic_cast<TCellSelection *>(app->getCurrentSelection()->getSelection())) {
      m_range    = selection->getSelectedCells();
      m_selected = !m_range.isEmpty();
    }
    m_row = app->getCurrentFrame()->getFrame();
    m_col = app->getCurrentColumn()->getColumnIndex();
  }
};

}  // namespace

namespace XshCmd {

// What both records share: the direction, the cells as they were, the
// history entry.
class DrawingSubstitutionRecord : public TUndo {
protected:
  int m_direction;
  std::vector<SubstitutionStoredCell> m_cells;

  explicit DrawingSubstitutionRecord(int dir) : m_direction(dir) {}

public:
  void undo() const override {
    substitutionRestore(m_cells);
    notifyXsheetEdited();
  }
  int getSize() const override { return sizeof(*this); }
  QString getHistoryString() override {
    return QObject::tr("Change current drawing %1").arg(m_direction);
  }
  int getHistoryType() override { return HistoryType::Xsheet; }
};

class DrawingSubtitutionUndo final : public DrawingSubstitutionRecord {
  int m_row, m_col;
  TCellSelection::Range m_range;
  bool m_selected;

public:
  DrawingSubtitutionUndo(int dir, TCellSelection::Range range, int row, int col, bool selected)
      : DrawingSubstitutionRecord(dir), m_row(row), m_col(col), m_range(range), m_selected(selected) {
    if (!m_selected) {
      substitutionStore(m_cells, m_row, m_col);
      return;
    }
    for (int c = m_range.m_c0; c <= m_range.m_c1; ++c)
      for (int r = m_range.m_r0; r <= m_range.m_r1; ++r) substitutionStore(m_cells, r, c);
  }

  static void changeDrawing(int delta, int row, int col);
  static void setDrawing(const TFrameId &fid, int row, int col, TXshCell cell, TXshLevel *level);

  void redo() const override {
    if (!m_selected) {
      changeDrawing(m_direction, m_row, m_col);
    } else {
      TXsheet *xsh = currentXsheet();
      for (int c = m_range.m_c0; c <= m_range.m_c1; ++c)
        for (int r = m_range.m_r0; r <= m_range.m_r1; ++r)
          // Implicit cells below the first row follow the drawing above them.
          if (r == m_range.m_r0 || !xsh->isImplicitCell(r, c)) changeDrawing(m_direction, r, c);
    }
    notifyXsheetEdited();
  }
};

class DrawingSubtitutionGroupUndo final : public DrawingSubstitutionRecord {
  int m_row, m_col;
  bool m_selected;
  TCellSelection::Range m_range;
  std::map<std::pair<int, int>, int> m_frameRanges;

public:
  DrawingSubtitutionGroupUndo(int dir, int row, int col, bool selected, TCellSelection::Range range)
      : DrawingSubstitutionRecord(dir), m_row(row), m_col(col), m_selected(selected), m_range(range) {
    if (!m_selected) m_range = TCellSelection::Range(m_row, m_col, m_row, m_col);
    TXsheet *xsh         = currentXsheet();
    const int frameCount = xsh->getFrameCount();
    for (int c = m_range.m_c0; c <= m_range.m_c1; ++c) {
      if (c < 0) continue;
      int r = m_range.m_r0;
      while (r <= m_range.m_r1) {
        const TXshCell first = xsh->getCell(r, c, true, true);
        if (first.isEmpty()) {
          ++r;
          continue;
        }
        // Same-drawing cells join the run wherever they lie; empty ones only
        // inside the selection.
        int count = 1;
        for (int i = r + 1; i < frameCount; ++i) {
          const TXshCell next = xsh->getCell(i, c, true, true);
          if (!substitutionSameDrawing(next, first) && !(next.isEmpty() && i <= m_range.m_r1)) break;
          ++count;
        }
        m_frameRanges[{r, c}] = count;
        for (int k = 0; k < count; ++k) substitutionStore(m_cells, r + k, c);
        r += count;
      }
    }
  }

  void redo() const override {
    TXsheet *xsh = currentXsheet();
    for (const auto &run : m_frameRanges) {
      const int r0 = run.first.first, c = run.first.second;
      for (int k = 0; k < run.second; ++k)
        if (k == 0 || !xsh->isImplicitCell(r0 + k, c))
          DrawingSubtitutionUndo::changeDrawing(m_direction, r0 + k, c);
    }
    notifyXsheetEdited();
  }
};

void DrawingSubtitutionUndo::changeDrawing(int delta, int row, int col) {
  if (row < 0 || col < 0) return;
  TXsheet *xsh            = currentXsheet();
  TXshCell cell           = xsh->getCell(row, col, true, true);
  const TXshCell previous = row > 0 ? xsh->getCell(row - 1, col, true, true) : TXshCell();
  auto usable             = [](const TXshCell &c) {
    return c.getSimpleLevel() || c.getChildLevel() || c.getSoundTextLevel();
  };

  bool wasEmpty = false;
  TXshCell source = cell;
  if (cell.isEmpty()) {
    if (previous.isEmpty() || !usable(previous)) return;
    source   = previous;
    wasEmpty = true;
  } else if (cell.getFrameId().isStopFrame() || !usable(cell)) {
    return;
  }

  int position = 0, n = 0;
  std::vector<TFrameId> fids;
  if (TXshSoundTextLevel *notes = source.getSoundTextLevel()) {
    n        = notes->getFrameCount();
    position = source.getFrameId().getNumber();
  } else {
    if (TXshSimpleLevel *sl = source.getSimpleLevel())
      fids = sl->getFids();
    else
      source.getChildLevel()->getFids(fids);
    n        = int(fids.size());
    position = -1;
    for (int i = 0; i < n; ++i)
      if (fids[size_t(i)].getNumber() == source.getFrameId().getNumber() &&
          fids[size_t(i)].getLetter() == source.getFrameId().getLetter()) {
        position = i;
        break;
      }
    if (position < 0) return;
  }
  if (n < 2) return;

  // An empty cell takes exactly the drawing above it: the two steps cancel.
  if (wasEmpty) position -= delta;
  while (delta < 0) delta += n;
  int newPosition = (position + delta) % n;
  if (newPosition < 0) newPosition += n;

  TFrameId newFid;
  if (source.getSoundTextLevel())
    newFid = TFrameId(newPosition == 0 ? n : newPosition);
  else
    newFid = fids[size_t(newPosition)];

  TXshLevel *level = source.m_level.getPointer();
  if (Preferences::instance()->isImplicitHoldEnabled() && !previous.isEmpty() &&
      previous.m_level.getPointer() == level && previous.getFrameId() == newFid) {
    // The cell continues the hold of the cell above.
    setDrawing(TFrameId(TFrameId::EMPTY_FRAME), row, col, TXshCell(), nullptr);
    return;
  }
  setDrawing(newFid, row, col, cell, level);
}

void DrawingSubtitutionUndo::setDrawing(const TFrameId &fid, int row, int col, TXshCell cell,
                                        TXshLevel *level) {
  cell.m_frameId = fid;
  cell.m_level   = level;
  TXsheet *xsh   = currentXsheet();
  if (cell.isEmpty())
    xsh->clearCells(row, col, 1);
  else
    xsh->setCell(row, col, cell);
  TStageObject *object = xsh->getStageObject(TStageObjectId::ColumnId(col));
  if (object) object->setOffset(object->getOffset());
}

void drawingSubstituion(int dir) {
  const SubstitutionContext context;
  TUndo *undo = new DrawingSubtitutionUndo(dir, context.m_range, context.m_row, context.m_col,
                                           context.m_selected);
  TUndoManager::manager()->add(undo);
  undo->redo();
}

void drawingSubstituionGroup(int dir) {
  const SubstitutionContext context;
  TUndo *undo = new DrawingSubtitutionGroupUndo(dir, context.m_row, context.m_col,
                                                context.m_selected, context.m_range);
  TUndoManager::manager()->add(undo);
  undo->redo();
}

}  // namespace XshCmd

namespace XshCmd {

class DrawingSubstitutionForwardCommand final : public MenuItemHandler {
public:
  DrawingSubstitutionForwardCommand() : MenuItemHandler("MI_DrawingSubForward") {}
  void execute() override { drawingSubstituion(1); }
};

class DrawingSubstitutionBackwardCommand final : public MenuItemHandler {
public:
  DrawingSubstitutionBackwardCommand() : MenuItemHandler("MI_DrawingSubBackward") {}
  void execute() override { drawingSubstituion(-1); }
};

class DrawingSubstitutionGroupForwardCommand final : public MenuItemHandler {
public:
  DrawingSubstitutionGroupForwardCommand() : MenuItemHandler("MI_DrawingSubGroupForward") {}
  void execute() override { drawingSubstituionGroup(1); }
};

class DrawingSubstitutionGroupBackwardCommand final : public MenuItemHandler {
public:
  DrawingSubstitutionGroupBackwardCommand() : MenuItemHandler("MI_DrawingSubGroupBackward") {}
  void execute() override { drawingSubstituionGroup(-1); }
};

}  // namespace XshCmd

void XshCmd::installDrawingSubstitutionCommands() {
  static DrawingSubstitutionForwardCommand forward;
  static DrawingSubstitutionBackwardCommand backward;
  static DrawingSubstitutionGroupForwardCommand groupForward;
  static DrawingSubstitutionGroupBackwardCommand groupBackward;
}
