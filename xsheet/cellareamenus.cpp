// The context menus of the cell area and the small edits they make.

#include "cellarea.h"

#include "cellcommandcontext.h"
#include "cellkeyframeselection.h"
#include "cellmarkundo.h"
#include "cellselection.h"
#include "keyframedata.h"
#include "keyframeselection.h"
#include "notearea.h"
#include "renamecellfield.h"
#include "xsheetviewer.h"

#include "commandmanager.h"
#include "keyframesetter.h"
#include "kravoscene.h"
#include "preferences.h"
#include "tlevelset.h"
#include "tobjecthandle.h"
#include "tsceneproperties.h"
#include "tstageobject.h"
#include "tstageobjectid.h"
#include "tstageobjecttree.h"
#include "txsheet.h"
#include "txshcellcolumn.h"
#include "txshcolumn.h"
#include "txshlevel.h"
#include "txshlevelhandle.h"
#include "txshleveltypes.h"
#include "txshnoteset.h"
#include "txshsimplelevel.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPixmap>

namespace {

void cellMenuAdd(QMenu &menu, const char *id) {
  if (QAction *action = CommandManager::instance()->getAction(id)) menu.addAction(action);
}

void cellMenuAdd(QMenu &menu, std::initializer_list<const char *> ids) {
  for (const char *id : ids) cellMenuAdd(menu, id);
}

QMenu *cellMenuSubmenu(QMenu &menu, const QString &title,
                       std::initializer_list<const char *> ids = {}) {
  QMenu *submenu = menu.addMenu(title);
  cellMenuAdd(*submenu, ids);
  return submenu;
}

bool cellMenuPref(PreferencesItemId id) { return Preferences::instance()->getBoolValue(id); }

int cellMenuSimpleType(const TXshCell &cell) {
  TXshSimpleLevel *level = cell.getSimpleLevel();
  return level ? level->getType() : UNKNOWN_XSHLEVEL;
}

// Calls test on every cell of the selected block, columns left to right and
// rows top to bottom, implicit holds looked up, until it says yes.
template <class Test>
bool cellMenuAnyCell(TCellSelection *selection, TXsheet *xsh, Test test) {
  if (!selection || selection->isEmpty()) return false;
  int r0, c0, r1, c1;
  selection->getSelectedCells(r0, c0, r1, c1);
  for (int c = c0; c <= c1; ++c)
    for (int r = r0; r <= r1; ++r)
      if (test(xsh->getCell(r, c))) return true;
  return false;
}

bool selectionContainWbnImage(TCellSelection *selection, TXsheet *xsheet) {
  return cellMenuAnyCell(selection, xsheet, [](const TXshCell &cell) {
    return cellMenuSimpleType(cell) == KVX_XSHLEVEL;
  });
}

// Sets the step of one key of a channel as one record of the history.
void setParamStep(int indexKeyframe, int step, TDoubleParam *param) {
  KeyframeSetter setter(param, indexKeyframe, true);
  setter.setStep(step);
}

const TStageObject::Channel cellMenuChannels[] = {
    TStageObject::T_Angle,  TStageObject::T_X,      TStageObject::T_Y,
    TStageObject::T_Z,      TStageObject::T_SO,     TStageObject::T_ScaleX,
    TStageObject::T_ScaleY, TStageObject::T_Scale,  TStageObject::T_Path,
    TStageObject::T_ShearX, TStageObject::T_ShearY};

// The one segment type that the key gives to every channel (the following
// segment's with next, the preceding one's otherwise); -1 when they differ.
int cellMenuCommonType(const TStageObject::Keyframe &key, bool next) {
  int type = -1;
  for (TStageObject::Channel channel : cellMenuChannels) {
    const TDoubleKeyframe &k = key.m_channels[channel];
    const int t              = next ? k.m_type : k.m_prevType;
    if (type >= 0 && t != type) return -1;
    type = t;
  }
  return type;
}

}  // namespace

namespace XsheetGUI {

void CellArea::contextMenuEvent(QContextMenuEvent *event) {
  TXsheet *xsh = m_viewer->getXsheet();
  if (!xsh) return;
  const QPoint pos           = event->pos();
  const CellPosition cellPos = m_viewer->xyToPosition(pos);
  const int row = cellPos.frame(), col = cellPos.layer();
  const TXshCell cell       = xsh->getCell(row, col);
  const bool isImplicitCell = xsh->isImplicitCell(row, col);
  QMenu menu(this);

  const int note = noteIconAt(m_viewer, pos);
  if (note >= 0) {
    m_viewer->setCurrentNoteIndex(note);
    createNoteMenu(menu);
    if (!menu.isEmpty()) menu.exec(event->globalPos());
    return;
  }

  // Looked up without making one: a click on an empty column adds no object.
  TStageObject *object =
      xsh->getStageObjectTree()->getStageObject(m_viewer->getObjectId(col), false);
  const QPoint mouseInCell = pos - m_viewer->positionToXY(cellPos);
  int k0, k1;
  if (cellMenuPref(showKeyframesOnXsheetCellArea) && object && object->getKeyframeRange(k0, k1) &&
      k0 <= row && row <= k1 + 1 && isKeyFrameArea(col, row, mouseInCell, true)) {
    TObjectHandle *objectHandle = app()->getCurrentObject();
    objectHandle->setObjectId(keyframeObjectId(xsh, col));
    if (col >= 0) m_viewer->setCurrentColumn(col);
    m_viewer->setCurrentRow(row);
    if (object->isKeyframe(row)) {
      TKeyframeSelection *keys = m_viewer->getKeyframeSelection();
      keys->select(row, col);
      keys->makeCurrent();
      app()->getCurrentSelection()->notifySelectionChanged();
      createKeyMenu(menu);
    } else {
      TXshColumn *column = col >= 0 ? xsh->getColumn(col) : nullptr;
      if (!column || !column->isLocked(true)) createKeyLineMenu(menu, row, col);
    }
  } else {
    TCellSelection *cells = m_viewer->getCellSelection();
    int r0, c0, r1, c1;
    cells->getSelectedCells(r0, c0, r1, c1);
    if (cells->isCellSelected(row, col) && (r0 != r1 || c0 != c1)) {
      m_viewer->setCurrentColumn(col);
      const bool hasLevel =
          cellMenuAnyCell(cells, xsh, [](const TXshCell &c) { return !c.isEmpty(); });
      createCellMenu(menu, hasLevel, cell, row, col, isImplicitCell);
    } else {
      cells->makeCurrent();
      cells->selectCell(row, col);
      app()->getCurrentSelection()->notifySelectionChanged();
      m_viewer->setCurrentColumn(col);
      createCellMenu(menu, !cell.isEmpty(), cell, row, col, isImplicitCell);
    }
  }
  if (!menu.isEmpty()) menu.exec(event->globalPos());
}

void CellArea::createCellMenu(QMenu &menu, bool isCellSelected, TXshCell cell, int row, int col,
                              bool isImplicitCell) {
  TXsheet *xsh       = m_viewer->getXsheet();
  TCellSelection *cells = m_viewer->getCellSelection();
  const bool S = m_viewer->areSoundCellsSelected();
  const bool T = m_viewer->areSoundTextCellsSelected();
  const bool F = m_viewer->areFolderCellsSelected();
  const bool C = m_viewer->areCameraCellsSelected();
  const bool I = isImplicitCell;
  const bool Z = cell.getZeraryFxLevel() != nullptr;
  const bool V = cellMenuSimpleType(cell) == PLI_XSHLEVEL;
  const bool K = cell.getChildLevel() != nullptr;

  menu.addSeparator();
  if (!S) {
    cellMenuAdd(menu, {"MI_LoadLevel", "MI_NewLevel"});
    menu.addSeparator();
  }

  if (isCellSelected) {
    // Where the head sends the rest: the timing submenus, the level
    // replacement, or straight to the clipboard commands.
    enum Step { Timing, Replace, Clipboard } next = Timing;
    if (Z) {
      cellMenuAdd(menu, "MI_FxParamEditor");
      menu.addSeparator();
      next = S ? (T ? Clipboard : Replace) : Timing;
    } else if (!T) {
      cellMenuAdd(menu, "MI_LevelSettings");
      menu.addSeparator();
      next = S ? Replace : Timing;
    } else {
      next = S ? Clipboard : Timing;
    }

    auto addInbetween = [&]() {
      if (V)
        cellMenuSubmenu(menu, tr("Inbetween"),
                        {"MI_InbetweenLinear", "MI_InbetweenEaseIn", "MI_InbetweenEaseOut",
                         "MI_InbetweenEaseInOut"});
    };
    if (next == Timing) {
      cellMenuSubmenu(menu, tr("Reframe"),
                      {"MI_Reframe1", "MI_Reframe2", "MI_Reframe3", "MI_Reframe4",
                       "MI_ReframeWithEmptyInbetweens"});
      cellMenuSubmenu(menu, tr("Step"),
                      {"MI_Step2", "MI_Step3", "MI_Step4", "MI_ResetStep", "MI_IncreaseStep",
                       "MI_DecreaseStep"});
      cellMenuSubmenu(menu, tr("Each"), {"MI_Each2", "MI_Each3", "MI_Each4"});
      if (T) {
        cellMenuAdd(menu, {"MI_FillEmptyCell", "MI_StopFrameHold"});
        menu.addSeparator();
        addInbetween();
        next = Clipboard;
      } else {
        cellMenuSubmenu(menu, tr("Edit Cell Numbers"),
                        {"MI_Reverse", "MI_Swing", "MI_Random", "MI_Dup", "MI_Rollup",
                         "MI_Rolldown", "MI_TimeStretch", "MI_AutoInputCellNumber"});
        if (!F) cellMenuAdd(menu, {"MI_LoopFrames", "MI_RemoveFrameLoop"});
        cellMenuAdd(menu, {"MI_FillEmptyCell", "MI_StopFrameHold"});
        menu.addSeparator();
        addInbetween();
        if (!I) cellMenuAdd(menu, "MI_Autorenumber");
        next = Replace;
      }
    }

    if (next == Replace) {
      QMenu *replace = cellMenuSubmenu(menu, tr("Replace Level"),
                                       {"MI_ReplaceLevel", "MI_ReplaceParentDirectory"});
      std::vector<TXshLevel *> cast;
      currentScene()->getLevelSet()->listLevels(cast);
      if (!cast.empty()) {
        QMenu *with = replace->addMenu(tr("Replace with"));
        connect(with, &QMenu::triggered, this, &CellArea::onReplaceByCastedLevel);
        for (TXshLevel *level : cast) {
          if (!level->getSimpleLevel() && !(level->getChildLevel() && xsh->isLevelUsed(level)))
            continue;
          const QString name = QString::fromStdWString(level->getName());
          with->addAction(name)->setData(name);
        }
      }
      if (!S) {
        if (selectionContainWbnImage(cells, xsh)) cellMenuAdd(*replace, "MI_RevertToCleanedUp");
        if (cellMenuAnyCell(cells, xsh, [](const TXshCell &c) {
              const int type = cellMenuSimpleType(c);
              return type == PLI_XSHLEVEL || type == KVX_XSHLEVEL || type == OVL_XSHLEVEL;
            }))
          cellMenuAdd(*replace, "MI_RevertToLastSaved");
        cellMenuAdd(menu, {"MI_SetKeyframes", "MI_ShiftKeyframesDown", "MI_ShiftKeyframesUp"});
      }
      menu.addSeparator();
    }

    if (!I) cellMenuAdd(menu, {"MI_Cut", "MI_Copy"});
    cellMenuAdd(menu, "MI_Paste");
    QMenu *pasteSpecial = cellMenuSubmenu(menu, tr("Paste Special"), {"MI_PasteInto"});
    const bool pasteContent = Preferences::instance()->getIntValue(pasteCellsBehavior) != 0;
    cellMenuAdd(*pasteSpecial, pasteContent ? "MI_PasteCellContent" : "MI_PasteNumbers");
    if (!T) cellMenuAdd(*pasteSpecial, "MI_PasteDuplicate");
    if (I)
      cellMenuAdd(menu, {"MI_Insert", "MI_RemoveCells"});
    else
      cellMenuAdd(menu, {"MI_Clear", "MI_Insert", "MI_RemoveCells", "MI_ClearFrames"});
    if (!T) cellMenuAdd(menu, {"MI_CreateBlankDrawing", "MI_Duplicate"});
    menu.addSeparator();

    TXshLevel *current         = app()->getCurrentLevel()->getLevel();
    TXshSimpleLevel *simple    = current ? current->getSimpleLevel() : nullptr;
    if (simple || S) {
      cellMenuAdd(menu, "MI_FileInfo");
      if (simple && (simple->getType() & LEVELCOLUMN_XSHLEVEL)) cellMenuAdd(menu, "MI_ViewFile");
    }
    menu.addSeparator();

    if (K) {
      cellMenuAdd(menu, "MI_OpenChild");
      menu.addSeparator();
    }

    if (cellMenuAnyCell(cells, xsh, [](const TXshCell &c) {
          return cellMenuSimpleType(c) == OVL_XSHLEVEL;
        })) {
      cellMenuAdd(menu, "MI_CanvasSize");
      cellMenuSubmenu(menu, tr("Edit Image"),
                      {"MI_AdjustLevels", "MI_LinesFade", "MI_BrightnessAndContrast",
                       "MI_Antialias"});
    } else if (selectionContainWbnImage(cells, xsh)) {
      cellMenuAdd(menu, "MI_CanvasSize");
    }

    QMenu *lipSync = cellMenuSubmenu(menu, tr("Lip Sync"));
    if (simple || (current && current->getChildLevel())) cellMenuAdd(*lipSync, "MI_LipSyncPopup");
    if (!S) cellMenuAdd(*lipSync, "MI_ImportMagpieFile");
    if (lipSync->isEmpty()) delete lipSync;
  } else {
    if (!F) {
      cellMenuAdd(menu, "MI_CreateBlankDrawing");
      menu.addSeparator();
      cellMenuAdd(menu, {"MI_FillEmptyCell", "MI_StopFrameHold"});
    }
    if (C) {
      menu.addSeparator();
      cellMenuAdd(menu, {"MI_SetKeyframes", "MI_ShiftKeyframesDown", "MI_ShiftKeyframesUp"});
    }
  }

  TXshColumn *column          = xsh && col >= 0 ? xsh->getColumn(col) : nullptr;
  TXshCellColumn *cellColumn  = column ? column->getCellColumn() : nullptr;
  if (cellColumn) {
    QMenu *marks   = menu.addMenu(tr("Cell Mark"));
    const int mark = cellColumn->getCellMark(row);
    auto addMark   = [&](const QString &text, int id) {
      QAction *action = marks->addAction(text);
      action->setCheckable(true);
      action->setChecked(id == mark);
      action->setEnabled(id != mark);
      action->setData(QList<QVariant>{row, col, id});
      connect(action, &QAction::triggered, this, &CellArea::onSetCellMark);
      return action;
    };
    addMark(tr("None"), -1);
    const QList<TSceneProperties::CellMark> list =
        currentScene()->getProperties()->getCellMarks();
    for (int i = 0; i < list.size(); ++i) {
      QPixmap swatch(15, 15);
      const TPixel32 c = list[i].color;
      swatch.fill(QColor(c.r, c.g, c.b));
      addMark(QString("%1: %2").arg(i).arg(list[i].name), i)->setIcon(QIcon(swatch));
    }
  }

  menu.addSeparator();
  cellMenuAdd(menu, {"MI_ToggleAutoCreate", "MI_ToggleCreationInHoldCells", "MI_ToggleAutoStretch",
                     "MI_ToggleImplicitHold"});
}

void CellArea::createKeyMenu(QMenu &menu) {
  cellMenuAdd(menu, {"MI_SelectRowKeyframes", "MI_SelectColumnKeyframes", "MI_SelectAllKeyframes",
                     "MI_SelectAllKeyframesNotBefore", "MI_SelectAllKeyframesNotAfter",
                     "MI_SelectPreviousKeysInColumn", "MI_SelectFollowingKeysInColumn",
                     "MI_SelectPreviousKeysInRow", "MI_SelectFollowingKeysInRow",
                     "MI_InvertKeyframeSelection"});
  menu.addSeparator();
  cellMenuAdd(menu, {"MI_Cut", "MI_Copy", "MI_Paste", "MI_Clear"});
  menu.addSeparator();
  cellMenuAdd(menu, {"MI_ShiftKeyframesDown", "MI_ShiftKeyframesUp"});
  menu.addSeparator();
  cellMenuAdd(menu, "MI_OpenFunctionEditor");
}

void CellArea::createKeyLineMenu(QMenu &menu, int row, int col) {
  TXsheet *xsh = m_viewer->getXsheet();
  if (!xsh) return;
  TStageObject *object = xsh->getStageObject(m_viewer->getObjectId(col));
  const int r0 = object->getPrevKeyframe(row), r1 = object->getNextKeyframe(row);
  if (r0 < 0 || r1 < 0) return;

  int s0, s1, rh0, rh1;
  double e0, e1;
  if (object->getKeyframeSpan(row, s0, e0, s1, e1) && getEaseHandles(s0, s1, e0, e1, rh0, rh1)) {
    cellMenuAdd(menu, {"MI_SetAcceleration", "MI_SetDeceleration", "MI_SetConstantSpeed"});
    menu.addSeparator();
  } else if (object->isFullKeyframe(r0) && object->isFullKeyframe(r1)) {
    const int after  = cellMenuCommonType(object->getKeyframe(r0), true);
    const int before = cellMenuCommonType(object->getKeyframe(r1), false);
    if (after >= 0 && after != TDoubleKeyframe::Linear && before >= 0 &&
        before != TDoubleKeyframe::Linear) {
      cellMenuAdd(menu, "MI_ResetInterpolation");
      menu.addSeparator();
    }
  }

  cellMenuAdd(menu, {"MI_UseConstantInterpolation", "MI_UseLinearInterpolation",
                     "MI_UseSpeedInOutInterpolation", "MI_UseEaseInOutInterpolation",
                     "MI_UseEaseInOutPctInterpolation", "MI_UseExponentialInterpolation"});
  if (col < 0) {
    menu.addSeparator();
    cellMenuAdd(menu, {"MI_SetKeyframes", "MI_ShiftKeyframesDown", "MI_ShiftKeyframesUp"});
  }

  menu.addSeparator();
  // The group lives with the cell area while the menu is up; it goes with the
  // menu so that every menu shown does not leave four actions behind.
  QActionGroup *steps = new QActionGroup(this);
  for (int i = 1; i <= 4; ++i) {
    QAction *action = steps->addAction("Interpolation on " + QString::number(i) + "'s");
    action->setData(QList<QVariant>{i, r0, col});
    menu.addAction(action);
  }
  connect(steps, &QActionGroup::triggered, this, &CellArea::onStepChanged);
  connect(&menu, &QObject::destroyed, steps, &QObject::deleteLater);

  menu.addSeparator();
  cellMenuAdd(menu, "MI_OpenFunctionEditor");
}

void CellArea::createNoteMenu(QMenu &menu) {
  connect(menu.addAction(tr("Open Memo")), &QAction::triggered, this, &CellArea::openNote);
  connect(menu.addAction(tr("Delete Memo")), &QAction::triggered, this, &CellArea::deleteNote);
}

void CellArea::openNote() {
  const QList<NoteWidget *> &widgets = m_viewer->getNotesWidget();
  const int index                    = m_viewer->getCurrentNoteIndex();
  if (index >= 0 && index < widgets.size()) widgets[index]->openNotePopup();
}

void CellArea::deleteNote() {
  TXsheet *xsh      = m_viewer->getXsheet();
  const int index   = m_viewer->getCurrentNoteIndex();
  if (!xsh || index < 0 || index >= xsh->getNotes()->getCount()) return;
  xsh->getNotes()->removeNote(index);
  m_viewer->discardNoteWidget();
  // The deletion has no undo: the save guard has to know the sheet changed.
  setSceneDirty();
}

void CellArea::onStepChanged(QAction *act) {
  const QList<QVariant> data = act->data().toList();
  TXsheet *xsh               = m_viewer->getXsheet();
  if (data.size() < 3 || !xsh) return;
  const int step = data[0].toInt(), frame = data[1].toInt(), col = data[2].toInt();
  TStageObject *object = xsh->getStageObject(m_viewer->getObjectId(col));
  {
    TUndoScopedBlock block;
    for (TStageObject::Channel channel : cellMenuChannels) {
      TDoubleParam *param = object->getParam(channel);
      const int index     = param->getClosestKeyframe(frame);
      if (index >= 0) setParamStep(index, step, param);
    }
  }
  app()->getCurrentObject()->notifyObjectIdChanged(false);
  update();
}

void CellArea::onReplaceByCastedLevel(QAction *action) {
  const std::wstring name = action->data().toString().toStdWString();
  KravoScene *scene       = currentScene();
  TXsheet *xsh            = m_viewer->getXsheet();
  TXshLevel *level        = scene && xsh ? scene->getLevelSet()->getLevel(name) : nullptr;
  TCellSelection *cells   = m_viewer->getCellSelection();
  if (!level || cells->isEmpty()) return;

  int r0, c0, r1, c1;
  cells->getSelectedCells(r0, c0, r1, c1);
  bool changed = false;
  TUndoScopedBlock block;
  for (int c = c0; c <= c1; ++c) {
    for (int r = r0; r <= r1; ++r) {
      const TXshCell cell = xsh->getCell(r, c);
      if (cell.isEmpty() || cell.m_level.getPointer() == level) continue;
      const TXshCell oldCell = xsh->isImplicitCell(r, c) ? TXshCell() : cell;
      const TXshCell newCell(level, cell.m_frameId);
      xsh->setCell(r, c, newCell);
      TUndoManager::manager()->add(new RenameCellUndo(r, c, oldCell, newCell));
      changed = true;
    }
  }
  if (changed) notifyXsheet();
}

void CellArea::onSetCellMark() {
  QAction *action = qobject_cast<QAction *>(sender());
  if (!action) return;
  const QList<QVariant> data = action->data().toList();
  TXsheet *xsh               = m_viewer->getXsheet();
  if (data.size() < 3 || !xsh) return;
  const int row = data[0].toInt(), col = data[1].toInt(), id = data[2].toInt();
  TXshColumn *column = col >= 0 ? xsh->getColumn(col) : nullptr;
  if (!column || !column->getCellColumn()) return;
  doAndAdd(new SetCellMarkUndo(row, col, id));
}

}  // namespace XsheetGUI
