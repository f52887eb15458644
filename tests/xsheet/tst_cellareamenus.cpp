// The cell area's context menus, the cell marks and the memo deletion they
// offer, the step of a key segment, the replacement by a cast level and the
// cycle toggle of the loop icon after the last key.

#include "viewerfixture.h"
#include "menutext.h"

#include "cellcommandcontext.h"
#include "cellmarkundo.h"
#include "commandcatalogue.h"
#include "keyframeselection.h"
#include "notearea.h"
#include "resources.h"

#include "tcolumnhandle.h"
#include "tlevelset.h"
#include "tobjecthandle.h"
#include "tsceneproperties.h"
#include "tstageobject.h"
#include "tstageobjectid.h"
#include "txshcellcolumn.h"
#include "txshlevelhandle.h"
#include "txshleveltypes.h"
#include "txshnoteset.h"
#include "txshchildlevel.h"
#include "txshsimplelevel.h"
#include "txshsoundtextlevel.h"
#include "txshsoundlevel.h"

#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>

namespace {

void setPreference(PreferencesItemId id, const QVariant &value) {
  Preferences::instance()->setValue(id, value, false);
}

}  // namespace

class CellAreaMenusTest : public QObject {
  Q_OBJECT

  ViewerFixture f;
  std::unique_ptr<QWidget> m_owner;

  XsheetGUI::CellArea *area() const { return f.viewer()->getCellArea(); }
  TCellSelection *cells() const { return f.viewer()->getCellSelection(); }
  TStageObject *object(int col) const {
    return f.xsh()->getStageObject(f.viewer()->getObjectId(col));
  }

  QPoint cellPoint(int row, int col, PredefinedRect rect) const {
    return f.viewer()->positionToXY(CellPosition(row, col)) +
           f.viewer()->orientation()->rect(rect).center();
  }
  void setKeys(int col, const QList<int> &rows) {
    for (int row : rows) object(col)->setKeyframeWithoutUndo(row);
  }
  // Every channel's segment after the key becomes of that type.
  void setSegmentType(int col, int row, TDoubleKeyframe::Type type) {
    for (int ch = 0; ch < TStageObject::T_ChannelCount; ++ch) {
      TDoubleParam *param = object(col)->getParam(TStageObject::Channel(ch));
      TDoubleKeyframe key = param->getKeyframeAt(row);
      key.m_type          = type;
      param->setKeyframe(key);
    }
  }

  // Right-clicks at the point and reads the menu that comes up; empty when
  // none does.
  QString rightClick(const QPoint &pos) {
    QString shown;
    QTimer timer;
    timer.setInterval(0);
    connect(&timer, &QTimer::timeout, [&shown]() {
      if (QMenu *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
        shown = menuText(menu, {"Cell Mark"});  // the marks are checked apart
        menu->close();
      }
    });
    timer.start();
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, area()->mapToGlobal(pos));
    QCoreApplication::sendEvent(area(), &event);
    return shown;
  }

  void press(const QPoint &pos) {
    QMouseEvent down(QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area(), &down);
    QMouseEvent up(QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area(), &up);
  }

  // Column 0 vector drawings with an implicit hold at row 2, 1 a raster
  // level, 2 a sound, 3 a second vector level whose object has keys at rows
  // 0 and 2, 4 a sound text, 5 a sub-sheet; A, R and the sound are in the
  // cast. The camera has keys at rows 0 and 2.
  void setSheet() {
    static_cast<TXshSimpleLevel *>(f.m_text.level('R').getPointer())->setType(OVL_XSHLEVEL);
    f.setColumns({"A1 A2 . A-", "R1 R2", "", "B1 B1 B1"});
    TXshLevelP sound(new TXshSoundLevel(L"voice"));
    f.xsh()->setCell(0, 2, TXshCell(sound, TFrameId(1)));
    TXshLevelP text(new TXshSoundTextLevel(L"lines"));
    f.xsh()->setCell(0, 4, TXshCell(text, TFrameId(1)));
    TXshLevelP child(new TXshChildLevel());
    child->setName(L"sub");
    f.xsh()->setCell(0, 5, TXshCell(child, TFrameId(1)));
    TLevelSet *cast = f.m_scene->getLevelSet();
    cast->insertLevel(f.m_text.level('A').getPointer());
    cast->insertLevel(f.m_text.level('R').getPointer());
    cast->insertLevel(sound.getPointer());
    setKeys(3, {0, 2});
    setKeys(-1, {0, 2});
    f.app()->getCurrentXsheet()->notifyXsheetChanged();
  }

private slots:
  void initTestCase() {
    f.initProgram();
    initQuilboResources();
    m_owner.reset(new QWidget());
    defineAllCommands(m_owner.get(), new QActionGroup(m_owner.get()));
  }
  void init() {
    f.newScene();
    f.m_text = XsheetText();
    setPreference(showDragBars, false);
    setPreference(showKeyframesOnXsheetCellArea, true);
    setPreference(showXsheetCameraColumn, true);
    setPreference(EnableImplicitHold, true);
    setPreference(pasteCellsBehavior, 0);
    f.showViewer();
  }
  void cleanup() { f.closeViewer(); }
  void cleanupTestCase() {
    m_owner.reset();
    f.cleanupProgram();
  }

  // The menu chosen by what lies under the mouse, and what it holds.
  void menus_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("rect");  // "cell" or "key": where in the cell
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("expected");

    const QString head = "- MI_LoadLevel MI_NewLevel - ";
    const QString toggles =
        " - MI_ToggleAutoCreate MI_ToggleCreationInHoldCells MI_ToggleAutoStretch "
        "MI_ToggleImplicitHold";
    const QString timing =
        "Reframe{MI_Reframe1 MI_Reframe2 MI_Reframe3 MI_Reframe4 MI_ReframeWithEmptyInbetweens} "
        "Step{MI_Step2 MI_Step3 MI_Step4 MI_ResetStep MI_IncreaseStep MI_DecreaseStep} "
        "Each{MI_Each2 MI_Each3 MI_Each4} ";
    const QString numbers =
        "Edit Cell Numbers{MI_Reverse MI_Swing MI_Random MI_Dup MI_Rollup MI_Rolldown "
        "MI_TimeStretch MI_AutoInputCellNumber} MI_LoopFrames MI_RemoveFrameLoop "
        "MI_FillEmptyCell MI_StopFrameHold - ";
    const QString inbetween =
        "Inbetween{MI_InbetweenLinear MI_InbetweenEaseIn MI_InbetweenEaseOut "
        "MI_InbetweenEaseInOut} ";
    const QString replace =
        "Replace Level{MI_ReplaceLevel MI_ReplaceParentDirectory Replace with{A R} "
        "MI_RevertToLastSaved} MI_SetKeyframes MI_ShiftKeyframesDown MI_ShiftKeyframesUp - ";
    const QString paste = "MI_Paste Paste Special{MI_PasteInto MI_PasteNumbers MI_PasteDuplicate} ";
    const QString edits =
        "MI_Clear MI_Insert MI_RemoveCells MI_ClearFrames MI_CreateBlankDrawing MI_Duplicate - ";
    const QString tail = "MI_FileInfo MI_ViewFile - ";
    const QString lipSync = "Lip Sync{MI_LipSyncPopup MI_ImportMagpieFile} ";
    const QString interpolations =
        "MI_UseConstantInterpolation MI_UseLinearInterpolation MI_UseSpeedInOutInterpolation "
        "MI_UseEaseInOutInterpolation MI_UseEaseInOutPctInterpolation "
        "MI_UseExponentialInterpolation";
    const QString steps =
        " - Interpolation on 1's Interpolation on 2's Interpolation on 3's Interpolation on 4's - "
        "MI_OpenFunctionEditor";
    const QString keyCommands = " - MI_SetKeyframes MI_ShiftKeyframesDown MI_ShiftKeyframesUp";

    QTest::newRow("empty cell of a level column")
        << 5 << 0 << "cell" << ""
        << head + "MI_CreateBlankDrawing - MI_FillEmptyCell MI_StopFrameHold Cell Mark{..}" +
               toggles;
    QTest::newRow("cell past the last column")
        << 5 << 6 << "cell" << ""
        << head + "MI_CreateBlankDrawing - MI_FillEmptyCell MI_StopFrameHold" + toggles;
    QTest::newRow("empty camera cell")
        << 5 << -1 << "cell" << ""
        << head + "MI_CreateBlankDrawing - MI_FillEmptyCell MI_StopFrameHold" + keyCommands +
               toggles;
    QTest::newRow("vector drawing")
        << 0 << 0 << "cell" << ""
        << head + "MI_LevelSettings - " + timing + numbers + inbetween + "MI_Autorenumber " +
               replace + "MI_Cut MI_Copy " + paste + edits + tail + lipSync + "Cell Mark{..}" +
               toggles;
    QTest::newRow("implicit hold")
        << 2 << 0 << "cell" << ""
        << head + "MI_LevelSettings - " + timing + numbers + inbetween + replace + paste +
               "MI_Insert MI_RemoveCells MI_CreateBlankDrawing MI_Duplicate - " + tail + lipSync +
               "Cell Mark{..}" + toggles;
    QTest::newRow("raster drawing")
        << 0 << 1 << "cell" << ""
        << head + "MI_LevelSettings - " + timing + numbers + "MI_Autorenumber " + replace +
               "MI_Cut MI_Copy " + paste + edits + tail +
               "MI_CanvasSize Edit Image{MI_AdjustLevels MI_LinesFade MI_BrightnessAndContrast "
               "MI_Antialias} " +
               lipSync + "Cell Mark{..}" + toggles;
    QTest::newRow("sound")
        << 0 << 2 << "cell" << ""
        << "- MI_LevelSettings - Replace Level{MI_ReplaceLevel MI_ReplaceParentDirectory "
           "Replace with{A R}} - MI_Cut MI_Copy " +
               paste + edits + "MI_FileInfo - Cell Mark{..}" + toggles;
    QTest::newRow("sound text")
        << 0 << 4 << "cell" << ""
        << head + timing + "MI_FillEmptyCell MI_StopFrameHold - MI_Cut MI_Copy "
                           "MI_Paste Paste Special{MI_PasteInto MI_PasteNumbers} " +
               "MI_Clear MI_Insert MI_RemoveCells MI_ClearFrames - - Lip Sync{MI_ImportMagpieFile} "
               "Cell Mark{..}" +
               toggles;
    QTest::newRow("sub-sheet")
        << 0 << 5 << "cell" << ""
        << head + "MI_LevelSettings - " + timing + numbers +
               "MI_Autorenumber Replace Level{MI_ReplaceLevel MI_ReplaceParentDirectory "
               "Replace with{A R}} MI_SetKeyframes MI_ShiftKeyframesDown MI_ShiftKeyframesUp - "
               "MI_Cut MI_Copy " +
               paste + edits + "- MI_OpenChild - Lip Sync{MI_LipSyncPopup MI_ImportMagpieFile} "
               "Cell Mark{..}" + toggles;
    QTest::newRow("key") << 0 << 3 << "key" << ""
                         << "MI_SelectRowKeyframes MI_SelectColumnKeyframes MI_SelectAllKeyframes "
                            "MI_SelectAllKeyframesNotBefore MI_SelectAllKeyframesNotAfter "
                            "MI_SelectPreviousKeysInColumn MI_SelectFollowingKeysInColumn "
                            "MI_SelectPreviousKeysInRow MI_SelectFollowingKeysInRow "
                            "MI_InvertKeyframeSelection - MI_Cut MI_Copy MI_Paste MI_Clear - "
                            "MI_ShiftKeyframesDown MI_ShiftKeyframesUp - MI_OpenFunctionEditor";
    QTest::newRow("linear key line") << 1 << 3 << "key" << "" << interpolations + steps;
    QTest::newRow("constant key line")
        << 1 << 3 << "key" << "constant"
        << "MI_ResetInterpolation - " + interpolations + steps;
    QTest::newRow("locked key line") << 1 << 3 << "key" << "lock" << "";
    QTest::newRow("camera key line")
        << 1 << -1 << "key" << "" << interpolations + keyCommands + steps;
  }
  void menus() {
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(QString, rect);
    QFETCH(QString, setup);
    QFETCH(QString, expected);
    setSheet();
    if (setup == "constant") setSegmentType(3, 0, TDoubleKeyframe::Constant);
    if (setup == "lock") f.xsh()->getColumn(3)->lock(true);
    f.app()->getCurrentLevel()->setLevel(f.xsh()->getCell(row, col).m_level.getPointer());

    const PredefinedRect where =
        col < 0 ? PredefinedRect::CAMERA_CELL
                : (rect == "cell" ? PredefinedRect::CELL_NAME : PredefinedRect::KEYFRAME_AREA);
    QCOMPARE(rightClick(cellPoint(row, col, where)), expected);
  }

  // A right-click on a key selects it; elsewhere the selection shrinks to
  // the clicked cell unless the cell lies in a block of several.
  void selectionAfterTheClick_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<QList<int>>("cellsAfter");  // r0 c0 r1 c1; empty when on a key
    QTest::newRow("inside the block") << 1 << 1 << QList<int>{0, 0, 1, 1};
    QTest::newRow("outside the block") << 3 << 1 << QList<int>{3, 1, 3, 1};
    QTest::newRow("on a key") << 2 << 3 << QList<int>();
  }
  void selectionAfterTheClick() {
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(QList<int>, cellsAfter);
    setSheet();
    cells()->makeCurrent();
    cells()->selectCells(0, 0, 1, 1);
    const bool onKey = cellsAfter.isEmpty();
    rightClick(
        cellPoint(row, col, onKey ? PredefinedRect::KEYFRAME_AREA : PredefinedRect::CELL_NAME));
    TSelection *current = f.app()->getCurrentSelection()->getSelection();
    if (onKey) {
      QCOMPARE(current, static_cast<TSelection *>(f.viewer()->getKeyframeSelection()));
      QVERIFY(f.viewer()->getKeyframeSelection()->isSelected(row, col));
      QCOMPARE(f.app()->getCurrentObject()->getObjectId(), TStageObjectId::ColumnId(col));
    } else {
      QCOMPARE(current, static_cast<TSelection *>(cells()));
      int r0, c0, r1, c1;
      cells()->getSelectedCells(r0, c0, r1, c1);
      QCOMPARE((QList<int>{r0, c0, r1, c1}), cellsAfter);
    }
    QCOMPARE(f.app()->getCurrentColumn()->getColumnIndex(), col);
  }

  // The Cell Mark submenu: the cell's own mark is checked and cannot be
  // chosen again; a choice is one step whose undo gives back the sheet.
  void cellMarks_data() {
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("chosen");  // -1 for "None"
    QTest::newRow("None clears the mark") << 3 << -1;
    QTest::newRow("a first mark") << -1 << 2;
    QTest::newRow("another mark") << 1 << 4;
  }
  void cellMarks() {
    QFETCH(int, before);
    QFETCH(int, chosen);
    f.setColumns({"", "", "A1 A1 A1 A1 A1 A1 A1 A1 A1 A1 A1 A1 A1"});
    TXshCellColumn *column = f.xsh()->getColumn(2)->getCellColumn();
    column->setCellMark(11, before);
    const QList<TSceneProperties::CellMark> marks = f.m_scene->getProperties()->getCellMarks();
    QCOMPARE(marks.size(), 12);
    auto entry = [&](int id) {
      return id < 0 ? QString("None") : QString("%1: %2").arg(id).arg(marks[id].name);
    };

    QMenu menu;
    area()->createCellMenu(menu, true, f.xsh()->getCell(11, 2), 11, 2, false);
    QAction *own = findMenuAction(&menu, entry(before));
    QVERIFY(own);
    QVERIFY(own->isChecked());
    QVERIFY(!own->isEnabled());
    QAction *action = findMenuAction(&menu, entry(chosen));
    QVERIFY(action);
    QVERIFY(action->isEnabled() && !action->isChecked());
    if (chosen >= 0) {
      const TPixel32 c = marks[chosen].color;
      QCOMPARE(action->icon().pixmap(15, 15).toImage().pixelColor(7, 7), QColor(c.r, c.g, c.b));
    }

    const QString dumpBefore = f.dump();
    const int history        = f.historyCount();
    action->trigger();
    QCOMPARE(column->getCellMark(11), chosen);
    QCOMPARE(f.lastHistoryText(),
             QString("Set Cell Mark at Column 3  Frame 12 to %1")
                 .arg(chosen < 0 ? QString("None") : marks[chosen].name));
    f.checkUndoRedo(dumpBefore, history);
    QCOMPARE(column->getCellMark(11), before);
  }

  // The record itself: asking for the mark the cell has clears it.
  void sameMarkClears() {
    f.setColumns({"A1 A1"});
    f.xsh()->getColumn(0)->getCellColumn()->setCellMark(1, 5);
    doAndAdd(new XsheetGUI::SetCellMarkUndo(1, 0, 5));
    QCOMPARE(f.xsh()->getColumn(0)->getCellColumn()->getCellMark(1), -1);
  }

  // "Interpolation on 2's" sets step 2 on the key before the segment, on
  // every channel, as one step.
  void stepOfASegment() {
    f.setColumns({"A1 A1 A1 A1 A1"});
    setKeys(0, {0, 3});
    QMenu menu;
    area()->createKeyLineMenu(menu, 1, 0);
    QAction *action = findMenuAction(&menu, "Interpolation on 2's");
    QVERIFY(action);
    const QString before = f.dump();
    const int history    = f.historyCount();
    action->trigger();
    for (int ch = 0; ch < TStageObject::T_ChannelCount; ++ch) {
      TDoubleParam *param = object(0)->getParam(TStageObject::Channel(ch));
      QCOMPARE(param->getKeyframeAt(0).m_step, 2);
      QCOMPARE(param->getKeyframeAt(3).m_step, 1);
    }
    f.checkUndoRedo(before, history);
  }

  // "Replace with" puts the level in every selected cell that shows another
  // one; an implicit hold becomes a cell of its own, and the holds after it
  // then show the new level already.
  void replaceByACastLevel() {
    f.setColumns({"A1 . . A-", "B1 B2 B3"});
    TLevelSet *cast = f.m_scene->getLevelSet();
    cast->insertLevel(f.m_text.level('A').getPointer());
    cast->insertLevel(f.m_text.level('B').getPointer());
    cells()->makeCurrent();
    cells()->selectCells(1, 0, 2, 1);
    QMenu menu;
    area()->createCellMenu(menu, true, f.xsh()->getCell(1, 0), 1, 0, true);
    QMenu *with = nullptr;
    if (QAction *action = findMenuAction(&menu, "Replace with")) with = action->menu();
    QVERIFY(with);
    QCOMPARE(menuText(with), QString("A B"));
    const QString before = f.dump();
    const int history    = f.historyCount();
    findMenuAction(with, "B")->trigger();
    QCOMPARE(f.column(0), QString("A1 B1 . A-"));
    QCOMPARE(f.column(1), QString("B1 B2 B3"));
    f.checkUndoRedo(before, history);
  }

  // Deleting a memo cannot be undone: the scene turns dirty so that closing
  // it asks first.
  void deleteMemoMarksTheSceneDirty() {
    TXshNoteSet::Note note;
    note.m_text = "retake";
    f.xsh()->getNotes()->addNote(note);
    f.viewer()->addNoteWidget(new XsheetGUI::NoteWidget(f.viewer(), 0));
    f.viewer()->setCurrentNoteIndex(0);
    f.app()->getCurrentScene()->setDirtyFlag(false);
    QMenu menu;
    area()->createNoteMenu(menu);
    QCOMPARE(menuText(&menu), QString("Open Memo Delete Memo"));
    findMenuAction(&menu, "Delete Memo")->trigger();
    QCOMPARE(f.xsh()->getNotes()->getCount(), 0);
    QVERIFY(f.viewer()->getNotesWidget().isEmpty());
    QVERIFY(f.app()->getCurrentScene()->getDirtyFlag());
  }

  // The loop icon after the last key switches the cycle, one step each time;
  // a single key has no cycle to switch.
  void cycleToggle_data() {
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<bool>("toggles");
    QTest::newRow("two keys") << QList<int>{0, 4} << true;
    QTest::newRow("a single key") << QList<int>{4} << false;
  }
  void cycleToggle() {
    QFETCH(QList<int>, keys);
    QFETCH(bool, toggles);
    f.setColumns({"A1 A1 A1 A1 A1 A1 A1"});
    setKeys(0, keys);
    f.app()->getCurrentXsheet()->notifyXsheetChanged();
    f.app()->getCurrentScene()->setDirtyFlag(false);
    const QString first = f.dump();
    const int history   = f.historyCount();
    const QPoint icon   = cellPoint(5, 0, PredefinedRect::LOOP_ICON);

    press(icon);
    QCOMPARE(object(0)->isCycleEnabled(), toggles);
    QCOMPARE(f.historyCount(), history + (toggles ? 1 : 0));
    if (!toggles) return;
    QCOMPARE(f.lastHistoryText(), QString("Toggle cycle of  Col1"));
    QVERIFY(f.app()->getCurrentScene()->getDirtyFlag());
    const QString cycled = f.dump();
    QVERIFY(cycled != first);

    press(icon);
    QCOMPARE(f.historyCount(), history + 2);
    QCOMPARE(f.dump(), first);

    // Undo and redo switch it the same way, each marking the scene dirty.
    TUndoManager *undo = TUndoManager::manager();
    f.app()->getCurrentScene()->setDirtyFlag(false);
    QVERIFY(undo->undo());
    QCOMPARE(f.dump(), cycled);
    QVERIFY(f.app()->getCurrentScene()->getDirtyFlag());
    QVERIFY(undo->undo());
    QCOMPARE(f.dump(), first);
    QVERIFY(undo->redo());
    QCOMPARE(f.dump(), cycled);
  }
};

QTEST_MAIN(CellAreaMenusTest)
#include "tst_cellareamenus.moc"
