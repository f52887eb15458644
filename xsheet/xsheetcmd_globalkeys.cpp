#include "xsheetcmd.h"

// Keyframes and stop frames on many columns at once, at the current frame:
// the selected columns, or the camera and every column when none is selected.

#include "cellcommandcontext.h"
#include "columnselection.h"
#include "commandmanager.h"
#include "tapp.h"
#include "tframehandle.h"
#include "tgeometry.h"
#include "tscenehandle.h"
#include "tselectionhandle.h"
#include "tstageobject.h"
#include "tstageobjectid.h"
#include "tstageobjecttree.h"
#include "tundo.h"
#include "txshcell.h"
#include "txshcellcolumn.h"
#include "txshcolumn.h"
#include "txsheet.h"
#include "txsheethandle.h"

#include <QObject>

#include <utility>
#include <vector>

namespace {

TXsheet *globalKeysXsheet() { return TApp::instance()->getCurrentXsheet()->getXsheet(); }

TStageObjectId globalKeysObjectId(const TXsheet *xsh, int col) {
  return col < 0 ? TStageObjectId::CameraId(xsh->getCameraColumnIndex())
                 : TStageObjectId::ColumnId(col);
}

// Reading keys never makes an object for a column that has none.
TStageObject *globalKeysExistingObject(const TXsheet *xsh, int col) {
  return xsh->getStageObjectTree()->getStageObject(globalKeysObjectId(xsh, col), false);
}

bool globalKeysIsKeyframe(int row, int col) {
  TStageObject *object = globalKeysExistingObject(globalKeysXsheet(), col);
  return object && object->isKeyframe(row);
}

// Sound and folder columns carry no animation of their own here.
bool globalKeysSkipsKind(TXshColumn *column) {
  return column && (column->getSoundColumn() || column->getFolderColumn());
}

// The cell column of a column that may get or lose a stop frame; null when
// the column does not qualify.
TXshCellColumn *globalKeysStopColumn(TXsheet *xsh, int col) {
  if (col < 0) return nullptr;
  TXshColumn *column = xsh->getColumn(col);
  if (!column || globalKeysSkipsKind(column) || column->getSoundTextColumn()) return nullptr;
  if (column->isLocked(true) || column->isEmpty()) return nullptr;
  TXshCellColumn *cellColumn = column->getCellColumn();
  return cellColumn && !cellColumn->isEmpty() ? cellColumn : nullptr;
}


std::vector<int> globalKeysColumns() {
  std::vector<int> columns;
  TXsheet *xsh = globalKeysXsheet();
  if (!xsh) return columns;
  const int count = xsh->getColumnCount();
  TColumnSelection *selection =
      dynamic_cast<TColumnSelection *>(TApp::instance()->getCurrentSelection()->getSelection());
  if (selection && !selection->isEmpty()) {
    for (int c = 0; c < count; ++c)
      if (selection->isColumnSelected(c)) columns.push_back(c);
    return columns;
  }
  columns.push_back(-1);
  for (int c = 0; c < count; ++c) columns.push_back(c);
  return columns;
}

typedef std::vector<std::pair<int, TXshCell>> GlobalKeysCells;

// Writes the kept cells back, one row each; nothing and no notice when none
// were kept.
void globalKeysRestoreCells(const GlobalKeysCells &cells, int frame) {
  if (frame < 0 || cells.empty()) return;
  TXsheet *xsh = globalKeysXsheet();
  for (const auto &entry : cells) {
    TXshColumn *column         = xsh->getColumn(entry.first);
    TXshCellColumn *cellColumn = column ? column->getCellColumn() : nullptr;
    if (cellColumn) cellColumn->setCells(frame, 1, &entry.second);
  }
  notifyXsheetEdited();
}

}  // namespace

namespace XshCmd {

class GlobalKeyframeUndo : public TUndo {
protected:
  std::vector<int> m_columns;
  int m_frame;

public:
  explicit GlobalKeyframeUndo(int frame) : m_frame(frame) {}

  int getSize() const override { return int(sizeof(*this) + m_columns.size() * sizeof(int)); }
  int getHistoryType() override { return HistoryType::Xsheet; }

  static void doInsertGlobalKeyframes(int frame, const std::vector<int> &columns) {
    TXsheet *xsh = globalKeysXsheet();
    for (int c : columns) {
      TXshColumn *column = xsh->getColumn(c);
      if (!column || globalKeysSkipsKind(column) || column->isLocked()) continue;
      if (c >= 0) {
        TXshCellColumn *cellColumn = column->getCellColumn();
        if (!cellColumn || cellColumn->isCellEmpty(frame)) continue;
      }
      xsh->getStageObject(globalKeysObjectId(xsh, c))->setKeyframeWithoutUndo(frame);
    }
  }

  static void doRemoveGlobalKeyframes(int frame, const std::vector<int> &columns) {
    TXsheet *xsh = globalKeysXsheet();
    for (int c : columns) {
      TXshColumn *column = xsh->getColumn(c);
      if (globalKeysSkipsKind(column) || (column && column->isLocked())) continue;
      TStageObject *object = globalKeysExistingObject(xsh, c);
      if (!object) continue;
      object->removeKeyframeWithoutUndo(frame);
      const TPointD center = object->getCenter(frame);
      if (center != TPointD(0, 0)) object->setCenter(frame, center, center, true);
    }
  }
};

class InsertGlobalKeyframeUndo final : public GlobalKeyframeUndo {
public:
  InsertGlobalKeyframeUndo(int frame, const std::vector<int> &columns) : GlobalKeyframeUndo(frame) {
    for (int c : columns)
      if (!globalKeysIsKeyframe(frame, c)) m_columns.push_back(c);
  }

  void redo() const override {
    doInsertGlobalKeyframes(m_frame, m_columns);
    notifyXsheetEdited();
  }
  void undo() const override {
    doRemoveGlobalKeyframes(m_frame, m_columns);
    notifyXsheetEdited();
  }
  QString getHistoryString() override {
    return QObject::tr("Insert Multiple Keys  at Frame %1").arg(m_frame + 1);
  }
};

class RemoveGlobalKeyframeUndo final : public GlobalKeyframeUndo {
  std::vector<TStageObject::Keyframe> m_keyframes;
  std::vector<std::pair<TPointD, TPointD>> m_centerData;

public:
  RemoveGlobalKeyframeUndo(int frame, const std::vector<int> &columns) : GlobalKeyframeUndo(frame) {
    TXsheet *xsh = globalKeysXsheet();
    for (int c : columns) {
      TStageObject *object = globalKeysExistingObject(xsh, c);
      if (!object || !object->isKeyframe(frame)) continue;
      m_columns.push_back(c);
      m_keyframes.push_back(object->getKeyframe(frame));
      std::pair<TPointD, TPointD> centerData;
      object->getCenterAndOffset(centerData.first, centerData.second);
      m_centerData.push_back(centerData);
    }
  }

  int getSize() const override {
    return GlobalKeyframeUndo::getSize() + int(m_keyframes.size() * sizeof(TStageObject::Keyframe));
  }
  void redo() const override {
    doRemoveGlobalKeyframes(m_frame, m_columns);
    notifyXsheetEdited();
  }
  void undo() const override {
    TXsheet *xsh = globalKeysXsheet();
    for (size_t i = 0; i < m_columns.size(); ++i) {
      TStageObject *object = xsh->getStageObject(globalKeysObjectId(xsh, m_columns[i]));
      object->setKeyframeWithoutUndo(m_frame, m_keyframes[i]);
      object->setCenterAndOffset(m_centerData[i].first, m_centerData[i].second);
    }
    notifyXsheetEdited();
  }
  QString getHistoryString() override {
    return QObject::tr("Remove Multiple Keys  at Frame %1").arg(m_frame + 1);
  }
};

// The stop-frame records keep, of the columns that may change, the cells
// stored at the frame that their command may replace.
class GlobalStopframeUndo : public TUndo {
protected:
  GlobalKeysCells m_oldCells;
  std::vector<int> m_columns;
  int m_frame;

  GlobalStopframeUndo(int frame, const std::vector<int> &columns, bool (*keep)(const TXshCell &))
      : m_columns(columns), m_frame(frame) {
    TXsheet *xsh = globalKeysXsheet();
    for (int c : columns) {
      TXshCellColumn *cellColumn = globalKeysStopColumn(xsh, c);
      if (!cellColumn) continue;
      const TXshCell cell = cellColumn->getCell(frame, false, false);
      if (keep(cell)) m_oldCells.emplace_back(c, cell);
    }
  }

public:
  int getSize() const override { return int(m_oldCells.size()); }
  void undo() const override { globalKeysRestoreCells(m_oldCells, m_frame); }
};

class SetGlobalStopframeUndo final : public GlobalStopframeUndo {
public:
  SetGlobalStopframeUndo(int frame, const std::vector<int> &columns)
      : GlobalStopframeUndo(frame, columns, [](const TXshCell &cell) { return cell.isEmpty(); }) {}

  void redo() const override {
    TXsheet *xsh = globalKeysXsheet();
    for (int c : m_columns) {
      TXshCellColumn *cellColumn = globalKeysStopColumn(xsh, c);
      if (!cellColumn) continue;
      const TXshCell shown = cellColumn->getCell(m_frame, true, true);
      TXshLevelP level;
      if (!shown.isEmpty()) {
        // A drawing really exposed here is left alone: only a hold stops.
        if (!cellColumn->isCellImplicit(m_frame)) continue;
        level = shown.m_level;
      } else {
        for (int row = m_frame - 1; row >= 0 && !level; --row)
          level = cellColumn->getCell(row, false, false).m_level;
        if (!level) continue;
      }
      cellColumn->setCell(m_frame, TXshCell(level, TFrameId(TFrameId::STOP_FRAME, QString(), 4, '.')));
    }
    notifyXsheetEdited();
  }
  QString getHistoryString() override {
    return QObject::tr("Set Multiple Stop Frames  at Frame %1").arg(m_frame + 1);
  }
};

class RemoveGlobalStopframeUndo final : public GlobalStopframeUndo {
public:
  RemoveGlobalStopframeUndo(int frame, const std::vector<int> &columns)
      : GlobalStopframeUndo(frame, columns,
                            [](const TXshCell &cell) { return cell.getFrameId().isStopFrame(); }) {}

  void redo() const override {
    TXsheet *xsh = globalKeysXsheet();
    for (int c : m_columns) {
      TXshCellColumn *cellColumn = globalKeysStopColumn(xsh, c);
      if (cellColumn && cellColumn->getCell(m_frame, false, false).getFrameId().isStopFrame())
        cellColumn->clearCells(m_frame, 1);
    }
    notifyXsheetEdited();
  }
  QString getHistoryString() override {
    return QObject::tr("Remove Multiple Stop Frames at Frame %1").arg(m_frame + 1);
  }
};

// The cells stored at the frame in the columns that may get or lose a stop
// frame, to tell whether a stop-frame command changed any.
std::vector<TXshCell> globalKeysStopCells(int frame, const std::vector<int> &columns) {
  std::vector<TXshCell> cells;
  TXsheet *xsh = globalKeysXsheet();
  for (int c : columns)
    if (TXshCellColumn *cellColumn = globalKeysStopColumn(xsh, c))
      cells.push_back(cellColumn->getCell(frame, false, false));
  return cells;
}

// The four commands share their run: frame, columns, record, redo. A
// stop-frame command that changed no cell says so: nothing would show it.
template <class Undo>
class GlobalKeysCommand : public MenuItemHandler {
public:
  explicit GlobalKeysCommand(CommandId id) : MenuItemHandler(id) {}
  void execute() override {
    const int frame                 = TApp::instance()->getCurrentFrame()->getFrame();
    const std::vector<int> columns = globalKeysColumns();
    if (columns.empty()) return;
    const QString unchanged        = unchangedText(frame);
    const std::vector<TXshCell> before =
        unchanged.isEmpty() ? std::vector<TXshCell>() : globalKeysStopCells(frame, columns);
    Undo *undo = new Undo(frame, columns);
    TUndoManager::manager()->add(undo);
    undo->redo();
    if (!unchanged.isEmpty() && globalKeysStopCells(frame, columns) == before)
      TApp::instance()->showMessage(unchanged, 5000);
  }

protected:
  // Empty for the commands whose change always shows.
  virtual QString unchangedText(int frame) const { return QString(); }
};

class InsertGlobalKeyframeCommand final : public GlobalKeysCommand<InsertGlobalKeyframeUndo> {
public:
  InsertGlobalKeyframeCommand() : GlobalKeysCommand("MI_InsertGlobalKeyframe") {}
};

class RemoveGlobalKeyframeCommand final : public GlobalKeysCommand<RemoveGlobalKeyframeUndo> {
public:
  RemoveGlobalKeyframeCommand() : GlobalKeysCommand("MI_RemoveGlobalKeyframe") {}
};

class SetGlobalStopframeCommand final : public GlobalKeysCommand<SetGlobalStopframeUndo> {
public:
  SetGlobalStopframeCommand() : GlobalKeysCommand("MI_SetGlobalStopframe") {}

protected:
  QString unchangedText(int frame) const override {
    return QObject::tr("No column holds a drawing to stop at frame %1.").arg(frame + 1);
  }
};

class RemoveGlobalStopframeCommand final : public GlobalKeysCommand<RemoveGlobalStopframeUndo> {
public:
  RemoveGlobalStopframeCommand() : GlobalKeysCommand("MI_RemoveGlobalStopframe") {}

protected:
  QString unchangedText(int frame) const override {
    return QObject::tr("No column has a stop frame at frame %1.").arg(frame + 1);
  }
};

}  // namespace XshCmd

void XshCmd::installGlobalKeyframeCommands() {
  // Made once: later calls find them registered.
  static InsertGlobalKeyframeCommand insertGlobalKeyframe;
  static RemoveGlobalKeyframeCommand removeGlobalKeyframe;
  static SetGlobalStopframeCommand setGlobalStopframe;
  static RemoveGlobalStopframeCommand removeGlobalStopframe;
}
