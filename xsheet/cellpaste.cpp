#include "cellpaste.h"

#include "cellcommandcontext.h"
#include "celldata.h"
#include "celleditcommands.h"
#include "cellkeyframedata.h"
#include "cellpastedrawings.h"
#include "columncommand.h"
#include "keyframedata.h"
#include "keyframeselection.h"
#include "levelstripservices.h"
#include "xsheetviewer.h"

#include "dialogs.h"
#include "preferences.h"
#include "strokesdata.h"
#include "orientation.h"
#include "tapp.h"
#include "tframehandle.h"
#include "tobjecthandle.h"
#include "tscenehandle.h"
#include "tselectionhandle.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshchildlevel.h"
#include "txshcolumn.h"
#include "txshsimplelevel.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QObject>

#include <algorithm>
#include <vector>

namespace {

const TCellData *clipboardCells() {
  return dynamic_cast<const TCellData *>(QApplication::clipboard()->mimeData());
}

bool hasCircularReference(TXsheet *xsh, const TCellData *data) {
  bool found = false;
  data->forEachRun([&](int, int, const TXshCell &cell) {
    if (!found && !cell.isEmpty() && xsh->checkCircularReferences(cell)) found = true;
  });
  return found;
}

void showCircularReference() {
  RkGui::error(
      QObject::tr("It is not possible to paste the cells: there is a circular reference."));
}

bool anySoundColumn(TXsheet *xsh, int c0, int c1) {
  for (int c = c0; c <= c1; ++c) {
    TXshColumn *column = xsh->getColumn(c);
    if (column && column->getSoundColumn()) return true;
  }
  return false;
}

void addMissingLevelsToCast(const TCellData *data) {
  std::set<TXshLevel *> levels;
  getLevelSetFromData(data, levels);
  if (!levels.empty()) levelStripServices()->addMissingLevelsToCast(levels);
}

// Writes the data over the rectangle from (r0, c0) and selects what it wrote.
void overwriteWithData(const TCellData *data, int r0, int c0) {
  int r1, c1;
  if (pasteCellsWithoutUndo(data, r0, c0, r1, c1, false, false, true))
    if (TCellSelection *selection = currentCellSelection()) selection->selectCells(r0, c0, r1, c1);
}

// Takes the written rectangle out, puts back what was there before and
// selects the old rectangle again. Writing cells never changes a column's
// kind, so the columns themselves stay.
void restoreOverwritten(const TCellSelection::Range &written, const TCellSelection::Range &old,
                        const TCellData *before) {
  int r0 = written.m_r0, c0 = written.m_c0, r1 = written.m_r1, c1 = written.m_c1;
  cutCellsWithoutUndo(r0, c0, r1, c1, false, true);
  pasteCellsWithoutUndo(before, r0, c0, r1, c1, true, false, false);
  TCellSelection *selection = currentCellSelection();
  if (selection && old.m_r0 != -1 && old.m_c0 != -1)
    selection->selectCells(old.m_r0, old.m_c0, old.m_r1, old.m_c1);
}

// Cells written over a rectangle: redo writes them again, undo puts back
// what the rectangle held before. Both use the record's own cells.
class OverwriteUndo : public TUndo {
  TCellSelection::Range m_old, m_pasted;
  std::unique_ptr<TCellData> m_data, m_beforeData;
  bool m_containsSoundColumn;

public:
  OverwriteUndo(const TCellSelection::Range &pasted, const TCellSelection::Range &old,
                bool containsSoundColumn, TCellData *data, TCellData *beforeData)
      : m_old(old)
      , m_pasted(pasted)
      , m_data(data)
      , m_beforeData(beforeData)
      , m_containsSoundColumn(containsSoundColumn) {}

  int getSize() const override {
    return int(sizeof(*this)) + m_data->getMemorySize() + m_beforeData->getMemorySize();
  }

  void redo() const override {
    overwriteWithData(m_data.get(), m_pasted.m_r0, m_pasted.m_c0);
    notifyXsheet(m_containsSoundColumn);
  }

  void undo() const override {
    restoreOverwritten(m_pasted, m_old, m_beforeData.get());
    notifyXsheet(m_containsSoundColumn);
  }

  int getHistoryType() override { return HistoryType::Xsheet; }
};

class OverwritePasteCellsUndo final : public OverwriteUndo {
public:
  using OverwriteUndo::OverwriteUndo;
  QString getHistoryString() override { return QObject::tr("Overwrite Paste Cells"); }
};

// Only numbers change: no column is reset, no sound is touched.
class OverwritePasteNumbersUndo final : public OverwriteUndo {
public:
  OverwritePasteNumbersUndo(const TCellSelection::Range &pasted, const TCellSelection::Range &old,
                            TCellData *data, TCellData *beforeData)
      : OverwriteUndo(pasted, old, false, data, beforeData) {}
  QString getHistoryString() override { return QObject::tr("Paste Numbers"); }
};

// The clipboard's cells for the overwriting pastes; null, after saying why
// when there is a reason to say, when there is nothing to write.
const TCellData *cellsToOverwrite(const TCellSelection &selection) {
  const TCellData *data = clipboardCells();
  if (!data) {
    RkGui::error(QObject::tr("Cannot paste data \n Nothing to paste"));
    notifyXsheet();
    return nullptr;
  }
  if (selection.isEmpty()) return nullptr;
  if (data->getCellCount() == 0) {
    RkGui::error(QObject::tr("No data to paste."));
    return nullptr;
  }
  return data;
}

void showNothingToPaste() {
  RkGui::error(QObject::tr("It is not possible to paste data: there is nothing to paste."));
}

// The cells branch of the general paste; false when the paste ends there.
bool pasteCellData(CellPasteContext &context, const TCellData *data) {
  if (context.isSelectionEmpty()) return false;
  if (data->getCellCount() == 0) {
    RkGui::error(QObject::tr("No data to paste."));
    return false;
  }
  TXsheet *xsh = currentXsheet();
  if (!data->canChange(xsh, context.m_c0)) return false;
  if (hasCircularReference(xsh, data)) {
    showCircularReference();
    return false;
  }
  // The target columns that exist and hold no cells.
  std::vector<bool> wereEmpty;
  for (int c = context.m_c0; c < context.m_c0 + data->getColCount(); ++c) {
    TXshColumn *column = xsh->getColumn(c);
    wereEmpty.push_back(column && column->isEmpty());
  }

  int r0 = context.m_r0, c0 = context.m_c0, r1, c1;
  if (!pasteCellsWithoutUndo(data, r0, c0, r1, c1, true, true, true)) return false;
  context.m_r1 = r1;
  context.m_c1 = c1;
  for (int c = c0; c <= c1; ++c) xsh->shiftMarkers(r0, c, r1 - r0 + 1);
  if (TCellSelection *selection = currentCellSelection()) selection->selectCells(r0, c0, r1, c1);
  // Pasting changes no column's kind: the columns are read once, after.
  const bool containsSound = anySoundColumn(xsh, c0, c1);

  context.openBlock();
  addMissingLevelsToCast(data);
  TUndoManager::manager()->add(
      new PasteCellsUndo(TCellSelection::Range(r0, c0, r1, c1), containsSound));
  setSceneDirty();
  if (containsSound) TApp::instance()->getCurrentXsheet()->notifyXsheetSoundChanged();

  // A column that was empty is named after the level it now shows.
  for (int c = c0; c <= c1; ++c) {
    if (!wereEmpty[size_t(c - c0)] || xsh->isColumnEmpty(c)) continue;
    int first, last;
    xsh->getCellRange(c, first, last);
    ColumnCmd::renameAfterLevel(c, xsh->getCell(first, c, false, false).m_level.getPointer());
  }
  return true;
}

// In the horizontal timeline a block pasted at a column ends there.
bool pasteIntoTimeline() {
  XsheetViewer *viewer = app()->getCurrentXsheetViewer();
  return viewer && !viewer->orientation()->isVerticalTimeline();
}

// With nothing selected and the camera current, keys go to the camera column
// at the current frame.
bool pasteKeysOnCamera(const CellPasteContext &context, TXsheet *xsh) {
  return context.isSelectionEmpty() &&
         app()->getCurrentObject()->getObjectId() ==
             TStageObjectId::CameraId(xsh->getCameraColumnIndex());
}

// The keyframes branch of the general paste; false when the paste ends there.
bool pasteKeyframeData(CellPasteContext &context, const TKeyframeData *keys, bool withCellData,
                       bool cellsPasted) {
  if (keys->m_keyData.empty()) {
    showNothingToPaste();
    if (context.isBlockOpen()) notifyXsheet();
    return false;
  }
  TXsheet *xsh = currentXsheet();
  int r0 = context.m_r0, c0 = context.m_c0, r1 = context.m_r1, c1 = context.m_c1;
  TKeyframeSelection selection;
  if (pasteKeysOnCamera(context, xsh)) {
    selection.select(app()->getCurrentFrame()->getFrame(), -1);
  } else {
    const int first = pasteIntoTimeline() && !cellsPasted ? c0 - keys->m_columnSpanCount + 1 : c0;
    const TKeyframeData::Position offset = keys->getKeyframesOffset();
    std::set<TKeyframeData::Position> positions{{r0 + offset.first, first + offset.second}};
    keys->getKeyframes(positions);
    selection.select(positions);
    if (!withCellData) {
      r1 = positions.rbegin()->first;
      c1 = c0;
      for (const auto &pos : positions) c1 = std::max(c1, pos.second);
    }
  }
  context.openBlock();
  selection.pasteKeyframesWithShift(r0, r1, c0, c1);
  return true;
}

void pasteLevelFrames(CellPasteContext &context, const LevelFramesData *data) {
  std::set<TFrameId> frames;
  data->getFrames(frames);
  TXshSimpleLevel *level = data->getLevel();
  TXsheet *xsh           = currentXsheet();
  if (level && !frames.empty())
    pasteDrawingsInCellWithoutUndo(xsh, level, frames, context.m_r0, context.m_c0);
  context.openBlock();
  TUndoManager::manager()->add(
      new PasteDrawingsInCellUndo(xsh, context.m_r0, context.m_c0, frames, level));
}

}  // namespace

CellPasteContext::CellPasteContext(const TCellSelection &selection) {
  selection.getSelectedCells(m_r0, m_c0, m_r1, m_c1);
}

CellPasteContext::~CellPasteContext() { closeBlock(); }

void CellPasteContext::openBlock() {
  if (m_blockOpen) return;
  TUndoManager::manager()->beginBlock();
  m_blockOpen = true;
}

void CellPasteContext::closeBlock() {
  if (!m_blockOpen) return;
  m_blockOpen = false;
  TUndoManager::manager()->endBlock();
}

void getLevelSetFromData(const TCellData *data, std::set<TXshLevel *> &levels) {
  data->forEachRun([&](int, int, const TXshCell &cell) {
    if (cell.isEmpty() || levels.count(cell.m_level.getPointer())) return;
    if (TXshChildLevel *child = cell.getChildLevel())
      if (TXsheet *childXsh = child->getXsheet()) childXsh->getUsedLevels(levels);
    levels.insert(cell.m_level.getPointer());
  });
}

PasteCellsUndo::PasteCellsUndo(const TCellSelection::Range &pasted, bool containsSoundColumn)
    : m_range(pasted), m_data(new TCellData()), m_containsSoundColumn(containsSoundColumn) {
  m_data->setCells(currentXsheet(), pasted.m_r0, pasted.m_c0, pasted.m_r1, pasted.m_c1);
}

PasteCellsUndo::~PasteCellsUndo() {}

int PasteCellsUndo::getSize() const { return int(sizeof(*this)) + m_data->getMemorySize(); }

void PasteCellsUndo::redo() const {
  int r0 = m_range.m_r0, c0 = m_range.m_c0, r1 = m_range.m_r1, c1 = m_range.m_c1;
  if (pasteCellsWithoutUndo(m_data.get(), r0, c0, r1, c1, true, false, true)) {
    TXsheet *xsh = currentXsheet();
    for (int c = c0; c <= c1; ++c) xsh->shiftMarkers(r0, c, r1 - r0 + 1);
  }
  notifyXsheet(m_containsSoundColumn);
}

void PasteCellsUndo::undo() const {
  int r0 = m_range.m_r0, c0 = m_range.m_c0, r1 = m_range.m_r1, c1 = m_range.m_c1;
  cutCellsWithoutUndo(r0, c0, r1, c1, true, false);
  notifyXsheet(m_containsSoundColumn);
}

QString PasteCellsUndo::getHistoryString() { return QObject::tr("Paste Cells"); }

namespace CellPasteCmd {

void doPaste(TCellSelection &selection) {
  if (Preferences::instance()->getIntValue(pasteCellsBehavior) != 0)
    overwritePasteNumbers(selection);
  else
    pasteCells(selection);
}

void pasteCells(TCellSelection &selection) {
  CellPasteContext context(selection);
  QClipboard *clipboard  = QApplication::clipboard();
  const QMimeData *data  = clipboard->mimeData();
  const RkMimeData *record = dynamic_cast<const RkMimeData *>(data);
  if (!record && clipboard->image().height() < 1) {
    showNothingToPaste();
    return;
  }

  const TCellKeyframeData *combined = dynamic_cast<const TCellKeyframeData *>(record);
  const TCellData *cells             = dynamic_cast<const TCellData *>(record);
  if (combined) cells = combined->getCellData();
  if (cells && !pasteCellData(context, cells)) return;
  const TKeyframeData *keys = dynamic_cast<const TKeyframeData *>(record);
  if (combined) keys = combined->getKeyframeData();
  if (keys && !pasteKeyframeData(context, keys, combined != nullptr, cells != nullptr)) return;

  if (const LevelFramesData *frames = dynamic_cast<const LevelFramesData *>(record)) {
    if (context.isSelectionEmpty()) return;
    pasteLevelFrames(context, frames);
  }
  if (const StrokesData *strokes = dynamic_cast<const StrokesData *>(record)) {
    if (context.isSelectionEmpty()) return;
    if (!pasteStrokesBranch(context, strokes)) return;
  }

  const QImage image     = clipboard->image();
  const bool rasterRecord = isRasterImageData(record);
  if (!rasterRecord && image.height() < 1) {
    if (context.isBlockOpen())
      notifyXsheet();
    else
      showNothingToPaste();
    return;
  }
  if (pasteRasterBranch(context, rasterRecord ? record : nullptr, image)) notifyXsheet();
}

void overWritePasteCells(TCellSelection &selection) {
  const TCellData *data = cellsToOverwrite(selection);
  if (!data) return;
  const TCellSelection::Range old = selection.getSelectedCells();
  int r0 = old.m_r0, c0 = old.m_c0, r1, c1;
  TXsheet *xsh = currentXsheet();
  if (!data->canChange(xsh, c0)) return;
  if (hasCircularReference(xsh, data)) {
    showCircularReference();
    return;
  }
  r1 = r0 + data->getRowCount() - 1;
  c1 = c0 + data->getColCount() - 1;
  std::unique_ptr<TCellData> before(new TCellData());
  before->setCells(xsh, r0, c0, r1, c1);

  if (!pasteCellsWithoutUndo(r0, c0, r1, c1, false, true, true)) return;
  // Pasting changes no column's kind: the columns are read once, after.
  const bool containsSound = anySoundColumn(xsh, c0, c1);
  TCellData *after = new TCellData();
  after->setCells(xsh, r0, c0, r1, c1);

  TUndoScopedBlock block;
  addMissingLevelsToCast(data);
  TUndoManager::manager()->add(new OverwritePasteCellsUndo(
      TCellSelection::Range(r0, c0, r1, c1), old, containsSound, after, before.release()));

  setSceneDirty();
  notifyXsheet(containsSound);
}

void pasteKeyframesInto(TCellSelection &selection) {
  const TKeyframeData *keys =
      dynamic_cast<const TKeyframeData *>(QApplication::clipboard()->mimeData());
  TXsheet *xsh = currentXsheet();
  if (!keys || !xsh) return;
  CellPasteContext context(selection);
  TKeyframeSelection target;
  if (pasteKeysOnCamera(context, xsh)) {
    target.select(app()->getCurrentFrame()->getFrame(), -1);
  } else {
    const int first = pasteIntoTimeline() ? context.m_c0 - keys->m_columnSpanCount + 1 : context.m_c0;
    std::set<TKeyframeData::Position> positions{{context.m_r0, first}};
    keys->getKeyframes(positions);
    target.select(positions);
  }
  target.pasteKeyframes();
}

void overwritePasteNumbers(TCellSelection &selection) {
  int r0, c0, r1, c1;
  selection.getSelectedCells(r0, c0, r1, c1);
  if (c0 < 0) c0 = 0;
  const TCellData *data = cellsToOverwrite(selection);
  if (!data) return;
  const TCellSelection::Range old(r0, c0, r1, c1);
  TXsheet *xsh = currentXsheet();
  if (!data->canChange(xsh, c0)) {
    RkGui::error(QObject::tr(
        "It is not possible to paste the cells: Some column is locked or column type is not "
        "match."));
    return;
  }
  if (hasCircularReference(xsh, data)) {
    showCircularReference();
    return;
  }
  r1 = r0 + data->getRowCount() - 1;
  if (data->getColCount() > 1 || c0 == c1) c1 = c0 + data->getColCount() - 1;
  std::unique_ptr<TCellData> before(new TCellData());
  before->setCells(xsh, r0, c0, r1, c1);
  if (r0 < 0 || !data->getNumbers(xsh, r0, c0, r1, c1)) return;

  if (TCellSelection *current = currentCellSelection()) current->selectCells(r0, c0, r1, c1);
  TCellData *after = new TCellData();
  after->setCells(xsh, r0, c0, r1, c1);
  TUndoManager::manager()->add(
      new OverwritePasteNumbersUndo(TCellSelection::Range(r0, c0, r1, c1), old, after,
                                    before.release()));
  setSceneDirty();
  notifyXsheet();
}

}  // namespace CellPasteCmd
