// The registry of the xsheet-wide commands: every id it binds reaches the
// handler class listed for it, start-up binds each once, and the cell-mark
// commands set or clear the mark of the current cell.

#include "../desktopopencatcher.h"
#include "cellfixture.h"
#include "handlertype.h"

#include "commandcatalogue.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "tsceneproperties.h"
#include "txshcellcolumn.h"
#include "xsheetcommands.h"
#include "xsheetviewercontent.h"

#include <QActionGroup>
#include <QApplication>
#include <QTimer>
#include <QUrl>

#include <map>
#include <memory>
#include <set>

namespace {

struct RegistryRow {
  const char *id;
  const char *handler;
};

// The ids in the order their handlers are made, with the class each binds.
const RegistryRow registryRows[] = {
    {"MI_ToggleCurrentTimeIndicator", "XshCmd::ToggleCurrentTimeIndicatorCommand"},
    {"MI_InsertSceneFrame", "XshCmd::InsertSceneFrameCommand"},
    {"MI_ToggleAutoCreate", "XshCmd::ToggleAutoCreateCommand"},
    {"MI_ToggleCreationInHoldCells", "XshCmd::ToggleCreationInHoldCellsCommand"},
    {"MI_ToggleAutoStretch", "XshCmd::ToggleAutoStretchCommand"},
    {"MI_ToggleImplicitHold", "XshCmd::ToggleImplicitHoldCommand"},
    {"MI_RemoveSceneFrame", "XshCmd::RemoveSceneFrameCommand"},
    {"MI_InsertGlobalKeyframe", "XshCmd::InsertGlobalKeyframeCommand"},
    {"MI_RemoveGlobalKeyframe", "XshCmd::RemoveGlobalKeyframeCommand"},
    {"MI_SetGlobalStopframe", "XshCmd::SetGlobalStopframeCommand"},
    {"MI_RemoveGlobalStopframe", "XshCmd::RemoveGlobalStopframeCommand"},
    {"MI_DrawingSubForward", "XshCmd::DrawingSubstitutionForwardCommand"},
    {"MI_DrawingSubBackward", "XshCmd::DrawingSubstitutionBackwardCommand"},
    {"MI_DrawingSubGroupForward", "XshCmd::DrawingSubstitutionGroupForwardCommand"},
    {"MI_DrawingSubGroupBackward", "XshCmd::DrawingSubstitutionGroupBackwardCommand"},
    {"MI_NewNoteLevel", "XshCmd::NewNoteLevelCommand"},
    {"MI_NewFolder", "XshCmd::NewFolderCommand"},
    {"MI_RemoveEmptyColumns", "XshCmd::RemoveEmptyColumnsCommand"},
    {"MI_ConvertToImplicitHolds", "XshCmd::ConvertToImplicitHoldsCommand"},
    {"MI_ConvertToExplicitHolds", "XshCmd::ConvertToExplicitHoldsCommand"},
    {"MI_SelectRowKeyframes", "SelectRowKeyframesCommand"},
    {"MI_SelectColumnKeyframes", "SelectColumnKeyframesCommand"},
    {"MI_SelectAllKeyframes", "SelectAllKeyframesCommand"},
    {"MI_SelectAllKeyframesNotBefore", "SelectAllKeyframesBeforeCommand"},
    {"MI_SelectAllKeyframesNotAfter", "SelectAllKeyframesAfterCommand"},
    {"MI_SelectPreviousKeysInColumn", "SelectPreviousKeysInColumnCommand"},
    {"MI_SelectFollowingKeysInColumn", "SelectFollowingKeysInColumnCommand"},
    {"MI_SelectPreviousKeysInRow", "SelectPreviousKeysInRowCommand"},
    {"MI_SelectFollowingKeysInRow", "SelectFollowingKeysInRowCommand"},
    {"MI_InvertKeyframeSelection", "InvertKeyframeSelectionCommand"},
    {"MI_SetAcceleration", "SetAccelerationCommand"},
    {"MI_SetDeceleration", "SetDecelerationCommand"},
    {"MI_SetConstantSpeed", "SetConstantSpeedCommand"},
    {"MI_ResetInterpolation", "ResetArrowCommand"},
    {"MI_UseLinearInterpolation", "SetInterpolation"},
    {"MI_UseSpeedInOutInterpolation", "SetInterpolation"},
    {"MI_UseEaseInOutInterpolation", "SetInterpolation"},
    {"MI_UseEaseInOutPctInterpolation", "SetInterpolation"},
    {"MI_UseExponentialInterpolation", "SetInterpolation"},
    {"MI_UseExpressionInterpolation", "SetInterpolation"},
    {"MI_UseFileInterpolation", "SetInterpolation"},
    {"MI_UseConstantInterpolation", "SetInterpolation"},
    {"MI_NewOutputFx", "NewOutputFx"},
    {"MI_PrintXsheet", "PrintXsheetCommand"},
    {"MI_ToggleXsheetCameraColumn", "ToggleXsheetCameraColumnCommand"},
    {"MI_ToggleOpenCloseFolder", "ToggleXsheetOpenCloseFolderCommand"},
    {"MI_SetCellMark0", "SetCellMarkCommand"},
    {"MI_SetCellMark1", "SetCellMarkCommand"},
    {"MI_SetCellMark2", "SetCellMarkCommand"},
    {"MI_SetCellMark3", "SetCellMarkCommand"},
    {"MI_SetCellMark4", "SetCellMarkCommand"},
    {"MI_SetCellMark5", "SetCellMarkCommand"},
    {"MI_SetCellMark6", "SetCellMarkCommand"},
    {"MI_SetCellMark7", "SetCellMarkCommand"},
    {"MI_SetCellMark8", "SetCellMarkCommand"},
    {"MI_SetCellMark9", "SetCellMarkCommand"},
    {"MI_SetCellMark10", "SetCellMarkCommand"},
    {"MI_SetCellMark11", "SetCellMarkCommand"},
    {"MI_SetStartMarker", "SetStartMarker"},
    {"MI_SetStopMarker", "SetStopMarker"},
    {"MI_ClearMarkers", "ClearMarkers"},
    {"MI_SetAutoMarkers", "SetAutoMarkers"},
    {"MI_PreviewThis", "PreviewThis"},
    {"MI_PreviewSelected", "PreviewSelected"},
    {"MI_ToggleTaggedFrame", "ToggleTaggedFrame"},
    {"MI_EditTaggedFrame", "EditTaggedFrame"},
    {"MI_NextTaggedFrame", "NextTaggedFrame"},
    {"MI_PrevTaggedFrame", "PrevTaggedFrame"},
    {"MI_ClearTags", "ClearTags"},
};

std::map<std::string, MenuItemHandler *> boundHandlers() {
  std::map<std::string, MenuItemHandler *> handlers;
  for (const RegistryRow &row : registryRows)
    handlers[row.id] = CommandManager::instance()->getMenuItemHandler(row.id);
  return handlers;
}

}  // namespace

class XsheetCmdRegistryTest : public QObject {
  Q_OBJECT

  CellFixture f;
  std::unique_ptr<QWidget> m_owner;
  QTemporaryDir m_sceneDir;
  // Catches the pages a command would open in the user's browser.
  DesktopOpenCatcher m_urls;

  static void setCurrent(int row, int col) {
    CellFixture::app()->getCurrentFrame()->setFrame(row);
    CellFixture::app()->getCurrentColumn()->setColumnIndex(col);
  }
  static void fire(const char *id) { QVERIFY2(CommandManager::instance()->execute(id), id); }
  int mark(int row, int col) const { return f.xsh()->getColumn(col)->getCellColumn()->getCellMark(row); }

private slots:
  void initTestCase() {
    QCOMPARE(int(sizeof(registryRows) / sizeof(registryRows[0])), 69);
    f.initProgram();
    m_owner.reset(new QWidget());
    defineAllCommands(m_owner.get(), new QActionGroup(m_owner.get()));
    // What the program runs at start-up.
    XsheetViewerContent::install();
  }
  void init() {
    f.newScene();
    f.m_scene->setScenePath(TFilePath(m_sceneDir.filePath("registry.zmr").toStdWString()));
    setCurrent(0, 0);
  }
  void cleanup() { f.app()->getCurrentSelection()->setSelection(nullptr); }
  void cleanupTestCase() {
    f.cleanupProgram();
  }

  // A second start-up binds nothing new: every id keeps its object.
  void startUpBindsOnce() {
    const std::map<std::string, MenuItemHandler *> before = boundHandlers();
    XsheetGUI::installXsheetCommands();
    XsheetViewerContent::install();
    QVERIFY(boundHandlers() == before);
  }

  void bindings_data() {
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<QString>("handler");
    for (const RegistryRow &row : registryRows) QTest::newRow(row.id) << QByteArray(row.id) << row.handler;
  }
  // Fired from its action, each id runs the object of the listed class, one
  // object per id.
  void bindings() {
    QFETCH(QByteArray, id);
    QFETCH(QString, handler);
    QCOMPARE(boundHandlerClass(id.constData()), handler);
    MenuItemHandler *bound = CommandManager::instance()->getMenuItemHandler(id.constData());
    for (const RegistryRow &row : registryRows)
      if (id != row.id) QVERIFY2(CommandManager::instance()->getMenuItemHandler(row.id) != bound, row.id);

    // Fired on a small scene, without selection, whatever it asks answered
    // by closing the box.
    f.setColumns({"A1 A2 A3", "B1 B1"});
    setCurrent(1, 0);
    CommandManager::instance()->enable(id.constData(), true);
    bool modalLeftOpen = false;
    QTimer closer;
    connect(&closer, &QTimer::timeout, this, [&modalLeftOpen]() {
      if (QWidget *modal = QApplication::activeModalWidget()) {
        modalLeftOpen = true;
        modal->close();
      }
    });
    closer.start(100);
    fire(id.constData());
    QVERIFY(!modalLeftOpen);
  }

  // MI_SetCellMarkN marks the current cell with N.
  void cellMarkIds_data() {
    QTest::addColumn<int>("markId");
    for (int id = 0; id < 12; ++id) QTest::newRow(qPrintable(QString::number(id))) << id;
  }
  void cellMarkIds() {
    QFETCH(int, markId);
    f.setColumns({"A1 A2 A3", "B1 B2 B3"});
    setCurrent(2, 1);
    fire(QByteArray("MI_SetCellMark" + QByteArray::number(markId)).constData());
    QCOMPARE(f.xsh()->getColumn(1)->getCellColumn()->getCellMarks(), (QMap<int, int>{{2, markId}}));
    QCOMPARE(f.historyCount(), 1);
  }

  // The same mark twice clears it again: two entries, undo brings it back.
  void sameMarkTwiceClears() {
    f.setColumns({"A1 A2 A3"});
    setCurrent(1, 0);
    const QString name = f.m_scene->getProperties()->getCellMark(3).name;
    fire("MI_SetCellMark3");
    QCOMPARE(mark(1, 0), 3);
    QCOMPARE(f.lastHistoryText(), QString("Set Cell Mark at Column 1  Frame 2 to %1").arg(name));
    fire("MI_SetCellMark3");
    QCOMPARE(mark(1, 0), -1);
    QCOMPARE(f.historyCount(), 2);
    QCOMPARE(f.lastHistoryText(), QString("Set Cell Mark at Column 1  Frame 2 to None"));
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(mark(1, 0), 3);
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(mark(1, 0), -1);
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(mark(1, 0), 3);
  }

  // Another mark replaces the one the cell carries.
  void otherMarkReplaces() {
    f.setColumns({"A1 A2 A3"});
    setCurrent(0, 0);
    fire("MI_SetCellMark3");
    fire("MI_SetCellMark7");
    QCOMPARE(mark(0, 0), 7);
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(mark(0, 0), 3);
  }

  // No cell column at the current index: nothing, and no history entry.
  void markWithoutCellColumn_data() {
    QTest::addColumn<int>("col");
    QTest::newRow("camera column") << -1;
    QTest::newRow("folder column") << 1;
    QTest::newRow("beyond the last column") << 5;
  }
  void markWithoutCellColumn() {
    QFETCH(int, col);
    f.setColumns({"A1 A2"});
    f.xsh()->insertColumn(1, TXshColumn::eFolderType);
    const QString before = f.dump();
    setCurrent(0, col);
    fire("MI_SetCellMark2");
    QCOMPARE(f.historyCount(), 0);
    QCOMPARE(f.dump(), before);
    QCOMPARE(mark(0, 0), -1);
  }
};

QTEST_MAIN(XsheetCmdRegistryTest)
#include "tst_xsheetcmdregistry.moc"
