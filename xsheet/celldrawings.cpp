#include "celldrawings.h"

#include "cellcommandcontext.h"
#include "cellselection.h"
#include "columncommand.h"
#include "levelstripservices.h"

#include "dialogs.h"
#include "icongenerator.h"
#include "preferences.h"
#include "tapp.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "toolutils.h"
#include "tscenehandle.h"
#include "ttool.h"
#include "txsheethandle.h"
#include "txshcolumn.h"
#include "txshlevelhandle.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include <QObject>


namespace {

bool isSingleFrameLevel(const TXshSimpleLevel *sl) {
  if (!sl || sl->getFrameCount() != 1) return false;
  const int number = sl->getFirstFid().getNumber();
  return number == TFrameId::EMPTY_FRAME || number == TFrameId::NO_FRAME;
}

// The current cell as the frame and column handles hold it, put back when
// a run over the selection ends.
class CurrentCell {
  int m_column, m_row;
  bool m_editingLevel;
  TFrameId m_fid;

public:
  CurrentCell() {
    TFrameHandle *frame = app()->getCurrentFrame();
    m_column            = app()->getCurrentColumn()->getColumnIndex();
    m_row               = frame->getFrame();
    m_editingLevel      = frame->isEditingLevel();
    m_fid               = frame->getFid();
  }
  void restore() const {
    app()->getCurrentColumn()->setColumnIndex(m_column);
    if (m_editingLevel)
      app()->getCurrentFrame()->setFid(m_fid);
    else
      app()->getCurrentFrame()->setFrame(m_row);
  }
};

void setCurrentCell(int row, int col) {
  app()->getCurrentColumn()->setColumnIndex(col);
  app()->getCurrentFrame()->setCurrentFrame(row + 1);
}

// Automatic drawing creation on, whatever the user chose, for one cell:
// the preferences that were off are switched off again on every path.
class ForcedCreation {
  bool m_autocreation, m_inHolds;

public:
  ForcedCreation() {
    Preferences *prefs = Preferences::instance();
    m_autocreation     = prefs->getBoolValue(EnableAutocreation);
    m_inHolds          = prefs->getBoolValue(EnableCreationInHoldCells);
    if (!m_autocreation) prefs->setValue(EnableAutocreation, true, false);
    if (!m_inHolds) prefs->setValue(EnableCreationInHoldCells, true, false);
  }
  ~ForcedCreation() {
    Preferences *prefs = Preferences::instance();
    if (!m_autocreation) prefs->setValue(EnableAutocreation, false, false);
    if (!m_inHolds) prefs->setValue(EnableCreationInHoldCells, false, false);
  }
  ForcedCreation(const ForcedCreation &)            = delete;
  ForcedCreation &operator=(const ForcedCreation &) = delete;
};

// A drawing automatic creation made: undo takes it (and a level made for
// it) out of the scene, redo puts them back.
class TouchedDrawingUndo : public ToolUtils::TToolUndo {
public:
  using TToolUndo::TToolUndo;

  // Takes back what creation made when the command refuses to keep it.
  void takeBack() const { removeLevelAndFrameIfNeeded(); }

  int getSize() const override { return int(sizeof(*this)); }
  void undo() const override {
    removeLevelAndFrameIfNeeded();
    notifyXsheet();
    notifyImageChanged();
  }
  void redo() const override {
    insertLevelAndFrameIfNeeded();
    notifyXsheet();
    notifyImageChanged();
  }
  int getHistoryType() override { return HistoryType::Xsheet; }
};

class CreateBlankDrawingUndo final : public TouchedDrawingUndo {
public:
  using TouchedDrawingUndo::TouchedDrawingUndo;
  QString getHistoryString() override { return QObject::tr("Create Blank Drawing"); }
};

class DuplicateDrawingUndo final : public TouchedDrawingUndo {
  TFrameId m_origFrameId, m_dupFrameId;

public:
  DuplicateDrawingUndo(TXshSimpleLevel *level, const TFrameId &origFrameId,
                       const TFrameId &dupFrameId, bool renumbered)
      : TouchedDrawingUndo(level, dupFrameId, true, false, nullptr, renumbered)
      , m_origFrameId(origFrameId)
      , m_dupFrameId(dupFrameId) {}
  QString getHistoryString() override { return QObject::tr("Duplicate Drawing"); }
};

// Whatever touchImage made before the command refused it leaves the scene
// again, so a refusal changes nothing.
void takeBackTouchedImage() {
  if (!TTool::m_isFrameCreated && !TTool::m_isLevelCreated) return;
  TFrameHandle *frame = app()->getCurrentFrame();
  TXshSimpleLevel *sl = app()->getCurrentLevel()->getSimpleLevel();
  TFrameId fid        = frame->getFid();
  if (!frame->isEditingLevel()) {
    const TXshCell cell =
        currentXsheet()->getCell(frame->getFrame(), app()->getCurrentColumn()->getColumnIndex(),
                                 false, false);
    if (cell.getSimpleLevel()) sl = cell.getSimpleLevel();
    fid = cell.getFrameId();
  }
  if (!sl) return;
  TouchedDrawingUndo(sl, fid, TTool::m_isFrameCreated, TTool::m_isLevelCreated).takeBack();
  TTool::m_isFrameCreated = TTool::m_isLevelCreated = false;
  TTool::m_cellsData.clear();
}

void warn(bool multiple, const QString &text) {
  if (!multiple) RkGui::warning(text);
}

// The checks both one-cell commands make before any drawing is created;
// false when the cell cannot take one. The cell becomes the current one;
// level receives the level found for it, if any.
bool checkCellLevel(int row, int col, bool multiple, bool duplicate, TXshLevel *&level) {
  level = nullptr;
  if (col < 0) {
    warn(multiple, duplicate
                       ? QObject::tr("There are no drawings in the camera column to duplicate")
                       : QObject::tr("Unable to create a blank drawing on the camera column"));
    return false;
  }
  TXsheet *xsh       = currentXsheet();
  TXshColumn *column = xsh->getColumn(col);
  if (column && column->isLocked(true)) {
    warn(multiple, QObject::tr("The current column is locked"));
    return false;
  }
  setCurrentCell(row, col);

  level                = app()->getCurrentLevel()->getLevel();
  const Preferences *p = Preferences::instance();
  if (!level && p->getBoolValue(EnableAutocreation) && p->getIntValue(NumberingSystem) == 1) {
    int r0c, r1c;
    if (xsh->getCellRange(col, r0c, r1c)) {
      const int last = duplicate ? r0c : r0c + 1;
      for (int r = std::min(row, r1c); r >= last && !level; --r) {
        const TXshCell cell = xsh->getCell(r, col, false, false);
        if (cell.isEmpty() || (!duplicate && cell.getFrameId().isStopFrame())) continue;
        level = cell.m_level.getPointer();
      }
    }
  }
  if (!level) return true;
  if (CellDrawingsCmd::neverTakesDrawings(level->getType())) {
    warn(multiple, duplicate ? QObject::tr("Cannot duplicate a drawing in the current column")
                             : QObject::tr("Cannot create a blank drawing on the current column"));
    return false;
  }
  if (level->getSimpleLevel() && level->getSimpleLevel()->isReadOnly()) {
    warn(multiple, QObject::tr("The current level is not editable"));
    return false;
  }
  return true;
}

template <class OPERATION>
void runOverSelection(const TCellSelection &selection, OPERATION operation, bool alwaysRestore) {
  if (selection.isEmpty()) return;
  const CurrentCell current;
  int r0, c0, r1, c1;
  selection.getSelectedCells(r0, c0, r1, c1);
  const bool multiple = r1 - r0 > 1 || c1 - c0 > 1;
  {
    TUndoScopedBlock block;
    for (int c = c0; c <= c1; ++c)
      for (int r = r0; r <= r1; ++r) operation(r, c, multiple);
  }
  if (alwaysRestore || multiple) current.restore();
}

}  // namespace

namespace CellDrawingsCmd {

bool neverTakesDrawings(int levelType) {
  switch (levelType) {
  case ZERARYFX_XSHLEVEL:
  case SND_XSHLEVEL:
  case PLT_XSHLEVEL:
  case FOLDER_XSHLEVEL:
  case SND_TXT_XSHLEVEL:
  case MESH_XSHLEVEL:
    return true;
  default:
    return false;
  }
}

void createBlankDrawings(TCellSelection &selection) {
  runOverSelection(
      selection,
      [&selection](int r, int c, bool multiple) { selection.createBlankDrawing(r, c, multiple); },
      true);
}

void createBlankDrawing(TCellSelection &, int row, int col, bool multiple) {
  TXshLevel *level;
  if (!checkCellLevel(row, col, multiple, false, level)) return;
  TXsheet *xsh = currentXsheet();
  if (level && isSingleFrameLevel(level->getSimpleLevel())) {
    warn(multiple, QObject::tr("Unable to create a blank drawing on a Single Frame level"));
    return;
  }

  ForcedCreation forced;
  const TImageP image    = TTool::touchImage(false);
  const bool isStopFrame = xsh->getCell(row, col, false, false).getFrameId().isStopFrame();
  const TXshCell cell    = xsh->getCell(row, col);
  TXshSimpleLevel *sl    = cell.getSimpleLevel();
  if ((!image || !sl) && !isStopFrame) {
    takeBackTouchedImage();
    warn(multiple, QObject::tr("Unable to create a blank drawing on the current column"));
    return;
  }
  if (!TTool::m_isFrameCreated || !sl) {
    takeBackTouchedImage();
    warn(multiple, isStopFrame
                       ? QObject::tr("Unable to replace a Stop Frame Hold with a blank drawing")
                       : QObject::tr("Unable to replace the current drawing with a blank drawing"));
    return;
  }

  sl->setDirtyFlag(true);
  {
    TUndoScopedBlock block;
    TUndoManager::manager()->add(new CreateBlankDrawingUndo(
        sl, cell.getFrameId(), true, TTool::m_isLevelCreated, sl->getPalette(),
        TTool::m_isLevelRenumbererd));
    int r0, r1;
    if (xsh->getCellRange(col, r0, r1) && r0 == r1) ColumnCmd::renameAfterLevel(col, sl);
  }
  IconGenerator::instance()->invalidate(sl, cell.getFrameId());
}

void duplicateFrames(TCellSelection &selection) {
  runOverSelection(
      selection,
      [&selection](int r, int c, bool multiple) { selection.duplicateFrame(r, c, multiple); },
      false);
}

void duplicateFrame(TCellSelection &, int row, int col, bool multiple) {
  TXshLevel *level;
  if (!checkCellLevel(row, col, multiple, true, level)) return;
  TXsheet *xsh       = currentXsheet();
  TXshColumn *column = xsh->getColumn(col);
  const TXshCell cell  = xsh->getCell(row, col);
  const TXshCell above = row > 0 ? xsh->getCell(row - 1, col) : TXshCell();
  int sourceRow = row - 1, targetRow = row;
  if (column && !column->isLoopedFrame(row) && !cell.isEmpty() && !(cell == above)) {
    sourceRow = row;
    targetRow = row + 1;
    app()->getCurrentFrame()->setCurrentFrame(targetRow + 1);
  }
  const TXshCell source = sourceRow == row ? cell : above;
  if (source.getFrameId().isStopFrame()) {
    if (!multiple && !xsh->isImplicitCell(sourceRow, col))
      RkGui::warning(QObject::tr("Cannot duplicate a Stop Frame Hold"));
    return;
  }
  TXshSimpleLevel *sl = source.getSimpleLevel();
  if (!sl || sl->isSubsequence() || sl->isReadOnly()) return;
  if (isSingleFrameLevel(sl)) {
    warn(multiple, QObject::tr("Unable to duplicate a drawing on a Single Frame level"));
    return;
  }

  ForcedCreation forced;
  const TImageP image = TTool::touchImage(true);
  const TXshCell target = xsh->getCell(targetRow, col);
  // A drawing made anywhere but in the source's level is no duplicate.
  if (!image || (TTool::m_isFrameCreated && target.getSimpleLevel() != sl)) {
    takeBackTouchedImage();
    warn(multiple, QObject::tr("Unable to duplicate a drawing on the current column"));
    return;
  }
  if (!TTool::m_isFrameCreated) {
    takeBackTouchedImage();
    warn(multiple, QObject::tr("Unable to replace the current or next drawing with a duplicate "
                               "drawing"));
    return;
  }
  const TFrameId newFid = target.getFrameId();
  levelStripServices()->duplicateFrameWithoutUndo(sl, source.getFrameId(), newFid);
  app()->getCurrentLevel()->notifyLevelChange();
  TUndoManager::manager()->add(
      new DuplicateDrawingUndo(sl, source.getFrameId(), newFid, TTool::m_isLevelRenumbererd));
}

}  // namespace CellDrawingsCmd

namespace {

// Rows of one column that took the cell above them.
class FillEmptyCellUndo final : public TUndo {
  int m_r0, m_r1, m_col;
  TXshCell m_cell;

public:
  FillEmptyCellUndo(int r0, int r1, int col, const TXshCell &cell)
      : m_r0(r0), m_r1(r1), m_col(col), m_cell(cell) {}

  int getSize() const override { return int(sizeof(*this)); }

  void undo() const override {
    currentXsheet()->clearCells(m_r0, m_col, m_r1 - m_r0 + 1);
    notifyXsheet();
  }

  void redo() const override {
    for (int r = m_r0; r <= m_r1; ++r) currentXsheet()->setCell(r, m_col, m_cell);
    notifyXsheet();
  }

  QString getHistoryString() override { return QObject::tr("Fill In Empty Cells"); }
  int getHistoryType() override { return HistoryType::Xsheet; }
};

}  // namespace

namespace CellDrawingsCmd {

void fillEmptyCell(TCellSelection &selection) {
  if (selection.isEmpty()) return;
  int r0, c0, r1, c1;
  selection.getSelectedCells(r0, c0, r1, c1);
  TXsheet *xsh = currentXsheet();
  {
    TUndoScopedBlock block;
    for (int c = c0; c <= c1; ++c) {
      TXshColumn *column = xsh->getColumn(c);
      if (!column || column->isEmpty() || column->isLocked(true) || column->getSoundColumn() ||
          column->getFolderColumn())
        continue;
      int r = r1;
      while (r >= r0) {
        const int end = xsh->getCell(r, c, false, false).isEmpty() ? r : r - 1;
        int e         = r - 1;
        while (e >= 0 && xsh->getCell(e, c, false, false).isEmpty()) --e;
        if (e < 0) break;
        if (end < e + 1) {
          --r;
          continue;
        }
        FillEmptyCellUndo *undo =
            new FillEmptyCellUndo(e + 1, end, c, xsh->getCell(e, c, false, false));
        undo->redo();
        TUndoManager::manager()->add(undo);
        r = e - 1;
      }
    }
  }
  notifyXsheet();
}

}  // namespace CellDrawingsCmd
