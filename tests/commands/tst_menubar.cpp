#include "commandcatalogue.h"
#include "commandmanager.h"
#include "commanddefinition.h"
#include "menubar.h"
#include "preferences.h"
#include "resources.h"
#include "tenv.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTabBar>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

// The menus as built: command ids, "-" for a separator, ">" and a title to
// open a submenu, "<" to close it.
struct MenuLayout {
  const char *title;
  std::vector<const char *> entries;
};

const MenuLayout kExpectedMenus[] = {
    {"File",
     {"MI_NewScene", "MI_LoadScene", "MI_SaveAll", ">Other Save Options", "MI_SaveScene",
      "MI_SaveSceneAs", "MI_SaveSceneVersion", "<", "MI_OpenRecentScene", "MI_RevertScene", "-",
      "MI_LoadFolder", "MI_LoadSubSceneFile", "-", "MI_ConvertFileWithInput", "-",
      "MI_LoadColorModel", "-", ">Project Management", "MI_NewProject", "MI_LoadProject",
      "MI_OpenRecentProject", "-", "MI_ProjectSettings", "MI_SaveDefaultSettings", "<", "-",
      ">Import", "MI_ImportMagpieFile", "MI_ImportOCA", "<", ">Export", "MI_ExportCurrentScene",
      "MI_SoundTrack", "MI_ExportXDTS", "MI_ExportOCA", "MI_ExportXsheetPDF",
      "MI_StopMotionExportImageSequence", "MI_ExportTvpJson", "MI_ExportCameraTrack", "<", "-",
      "MI_PrintXsheet", "MI_Print", "MI_Export", "-", ">Script", "MI_RunScript",
      "MI_OpenScriptConsole", "<", "-", "MI_Preferences", "MI_ShortcutPopup", "-",
      "MI_ClearCacheFolder", "-", "MI_Quit"}},
    {"Edit",
     {"MI_Undo", "MI_Redo", "-", "MI_Cut", "MI_Copy", "MI_Paste", "MI_PasteBelow", "MI_PasteInto",
      "MI_PasteDuplicate", "MI_Insert", "MI_InsertBelow", "MI_Clear", "MI_RemoveCells", "-",
      "MI_ClearFrames", "-", "MI_SelectAll", "MI_InvertSelection", "-", ">Group", "MI_Group",
      "MI_Ungroup", "MI_EnterGroup", "MI_ExitGroup", "<", "-", ">Arrange", "MI_BringToFront",
      "MI_BringForward", "MI_SendBackward", "MI_SendBack", "<"}},
    {"Scene",
     {"MI_SceneSettings", "MI_CameraSettings", "-", "MI_OpenChild", "MI_CloseChild",
      "MI_SaveSubxsheetAs", "MI_Collapse", "MI_Resequence", "MI_CloneChild", "MI_ExplodeChild",
      "MI_ToggleEditInPlace", "-", "MI_ApplyMatchLines", "MI_MergeCmapped", "-", "MI_MergeColumns",
      "MI_DeleteMatchLines", "MI_DeleteInk", "-", "MI_NewOutputFx", "-", "MI_InsertSceneFrame",
      "MI_RemoveSceneFrame", "MI_InsertGlobalKeyframe", "MI_RemoveGlobalKeyframe",
      "MI_SetGlobalStopframe", "MI_RemoveGlobalStopframe", "-", "MI_LipSyncPopup", "-",
      "MI_RemoveEmptyColumns", "-", "MI_ConvertToImplicitHolds", "MI_ConvertToExplicitHolds"}},
    {"Level",
     {">New", "MI_NewLevel", "-", "MI_NewRasterLevel", "MI_NewKravoRasterLevel",
      "MI_NewVectorLevel", "MI_NewNoteLevel", "-", "MI_NewFolder", "<", "MI_LoadLevel",
      "MI_SaveLevel", "MI_SaveLevelAs", "MI_SaveAllLevels", "MI_OpenRecentLevel", "MI_ExportLevel",
      "-", "MI_AddFrames", "MI_Renumber", "MI_ReplaceLevel", "MI_RevertToCleanedUp",
      "MI_RevertToLastSaved", "MI_Tracking", "-", ">Adjust", "MI_BrightnessAndContrast",
      "MI_AdjustLevels", "MI_AdjustThickness", "MI_Antialias", "MI_Binarize", "MI_LinesFade", "<",
      ">Optimize", "MI_RemoveEndpoints", "MI_ConvertVectorToVector", "<", ">Convert",
      "MI_ConvertToVectors", "MI_ConvertToKravoRaster", "<", "-", "MI_ExposeResource",
      "MI_EditLevel", "-", "MI_CanvasSize", "MI_LevelSettings", "MI_FileInfo",
      "MI_ReplaceParentDirectory", "-", "MI_RemoveUnused"}},
    {"Cells",
     {"MI_Reverse", "MI_Swing", "MI_Random", "MI_Increment", "MI_Dup", "-", ">Reframe",
      "MI_Reframe1", "MI_Reframe2", "MI_Reframe3", "MI_Reframe4", "MI_ReframeWithEmptyInbetweens",
      "<", ">Step", "MI_IncreaseStep", "MI_DecreaseStep", "MI_ResetStep", "MI_Step2", "MI_Step3",
      "MI_Step4", "<", ">Each", "MI_Each2", "MI_Each3", "MI_Each4", "<", "MI_Rollup", "MI_Rolldown",
      "MI_TimeStretch", "MI_AutoInputCellNumber", "MI_LoopFrames", "MI_RemoveFrameLoop", "-",
      ">Drawing Substitution", "MI_DrawingSubForward", "MI_DrawingSubBackward",
      "MI_DrawingSubGroupForward", "MI_DrawingSubGroupBackward", "<", "-", ">Inbetween",
      "MI_InbetweenLinear", "MI_InbetweenEaseIn", "MI_InbetweenEaseOut", "MI_InbetweenEaseInOut",
      "<", "MI_Autorenumber", "MI_CreateBlankDrawing", "MI_Duplicate", "MI_StopFrameHold",
      "MI_MergeFrames", "MI_CloneLevel", "-", "MI_FillEmptyCell"}},
    {"Play",
     {"MI_Play", "MI_Pause", "MI_Loop", "MI_PingPong", "MI_InbetweenFlip", "-", "MI_FirstFrame",
      "MI_LastFrame", "MI_PrevFrame", "MI_NextFrame", "MI_PrevStep", "MI_NextStep", "-",
      "MI_PrevDrawing", "MI_NextDrawing", "MI_PrevKeyframe", "MI_NextKeyframe", "-", "MI_Link"}},
    {"Render",
     {"MI_PreviewSettings", "MI_Preview", "MI_SavePreviewedFrames", "-", "MI_OutputSettings",
      "MI_Render", "MI_SaveAndRender", "-", "MI_FastRender"}},
    {"Cleanup",
     {"MI_CleanupSettings", "MI_CleanupPreview", "MI_CameraTest", "MI_Cleanup"}},
    {"View",
     {"MI_ViewTable", "MI_ViewCamera", "MI_ViewColorcard", "MI_ViewBBox", "-",
      "MI_ShowSymmetryGuide", "MI_ShowPerspectiveGrids", "MI_SafeArea", "MI_FieldGuide",
      "MI_ViewRuler", "MI_ViewGuide", "-", "MI_TCheck", "MI_ICheck", "MI_Ink1Check", "MI_PCheck",
      "MI_IOnly", "MI_BCheck", "MI_GCheck", "MI_ACheck", "-", "MI_ToggleLightTable",
      "MI_ShiftTrace", "MI_ShowShiftOrigin", "MI_EditShift", "MI_NoShift", "MI_ResetShift", "-",
      "MI_CurrentDrawingOnTop", "-", "MI_VectorGuidedDrawing", "-", "MI_RasterizePli", "-",
      "MI_ShowStatusBar", "MI_ToggleTransparent", "-", "MI_MaximizePanel", "MI_FullScreenWindow"}},
    {"Panels",
     {"MI_OpenCommandToolbar", "MI_OpenToolbar", "MI_OpenToolOptionBar", "-", "MI_OpenStyleControl",
      "MI_OpenPalette", "MI_OpenStudioPalette", "MI_OpenColorModel", "-", "MI_OpenComboViewer",
      "MI_OpenLevelView", "MI_OpenFileViewer", "-", "MI_OpenXshView", "MI_OpenTimelineView",
      "MI_OpenFunctionEditor", "MI_OpenSchematic", "MI_InsertFx", "MI_FxParamEditor",
      "MI_OpenFilmStrip", "MI_OpenLocator", "-", "MI_OpenFileBrowser", "MI_OpenPreproductionBoard",
      "MI_OpenFileBrowser2", "-", "MI_OpenCleanupSettings", "MI_OpenTasks", "MI_OpenBatchServers",
      "MI_OpenTMessage", "MI_OpenHistoryPanel", "MI_AudioRecording", "MI_OpenStopMotionPanel",
      "MI_OpenMotionPathPanel", "MI_StartupPopup", "MI_OpenGuidedDrawingControls",
      "MI_OpenAlignmentPanel", "MI_OpenCustomPanels", "-", "MI_OpenExport", "-",
      "MI_ResetRoomLayout"}},
    {"Help",
     {"MI_OpenOnlineManual", "MI_OpenTips", "MI_OpenWhatsNew", "MI_OpenCommunityForum", "-",
      ">Troubleshoot", "MI_OpenViewerEventLog", "MI_OpenGPhotoEventLog",
      "MI_OpenVectorInspectorPanel", "<", "MI_OpenCrashReportFolder", "-", "MI_OpenReportABug", "-",
      "MI_About"}},
};

// The same notation, read back from a built menu.
void describe(QMenu *menu, QStringList &out) {
  CommandManager *manager = CommandManager::instance();
  for (QAction *action : menu->actions()) {
    if (action->isSeparator()) {
      out << "-";
    } else if (const char *id = manager->getIdFromAction(action)) {
      out << id;
    } else if (action->menu()) {
      out << ">" + action->menu()->title();
      describe(action->menu(), out);
      out << "<";
    } else {
      out << "?" + action->text();
    }
  }
}

QLabel *messageLabel(TopBar *bar) {
  for (QLabel *label : bar->findChildren<QLabel *>())
    if (label->styleSheet() == "color: lightgreen;") return label;
  return nullptr;
}

}  // namespace

class MenuBarTest final : public QObject {
  Q_OBJECT

  QTemporaryDir m_profile;
  std::unique_ptr<QWidget> m_window;
  TopBar *m_bar = nullptr;

private slots:
  void initTestCase() {
    QVERIFY(m_profile.isValid());
    TEnv::setProfileDir(m_profile.path());
    Preferences::instance()->load();
    initQuilboResources();
    m_window.reset(new QWidget());
    QActionGroup *tools = new QActionGroup(m_window.get());
    defineAllCommands(m_window.get(), tools);
    m_bar = new TopBar(m_window.get());
    m_bar->loadMenubar();
  }

  void cleanupTestCase() {
    m_window.reset();
    TEnv::setProfileDir(QString());
  }

  void barShape() {
    QCOMPARE(m_bar->objectName(), QString("TopBar"));
    QCOMPARE(m_bar->allowedAreas(), Qt::TopToolBarArea);
    QVERIFY(!m_bar->isMovable());
    QVERIFY(!m_bar->isFloatable());
    QVERIFY(m_bar->findChild<QFrame *>("TopBarTabContainer"));
    QTabBar *tabs = m_bar->findChild<QTabBar *>("TopBarTab");
    QVERIFY(tabs);
    QCOMPARE(m_bar->getRoomTabWidget(), tabs);
    QVERIFY(!tabs->drawBase());
    QCheckBox *lock = m_bar->findChild<QCheckBox *>("EditToolLockButton");
    QVERIFY(lock);
    QCOMPARE(lock->toolTip(), QString("Lock Rooms"));
    QCOMPARE(lock->statusTip(),
             QString("Unlocking this enables creating new rooms and rearranging the workspace."));
    QVERIFY(lock->whatsThis().contains("being created.  Unlock this"));
    QVERIFY(messageLabel(m_bar));
  }

  void menus_data() {
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(sizeof(kExpectedMenus) / sizeof(kExpectedMenus[0])); ++i)
      QTest::newRow(kExpectedMenus[i].title) << i;
  }

  // Every menu and submenu in order; ids no command defines leave no trace.
  void menus() {
    QFETCH(int, index);
    const MenuLayout &layout = kExpectedMenus[index];
    QList<QAction *> menus = m_bar->getMenuBar()->actions();
    QCOMPARE(menus.size(), int(sizeof(kExpectedMenus) / sizeof(kExpectedMenus[0])));
    QMenu *menu = menus[index]->menu();
    QVERIFY(menu);
    QCOMPARE(menu->title(), QString(layout.title));
    QStringList expected;
    for (const char *entry : layout.entries) {
      const bool isId = entry[0] != '-' && entry[0] != '<' && entry[0] != '>';
      if (isId && !CommandManager::instance()->getAction(entry)) {
        // The only id of the menus that the catalogue does not define.
        QCOMPARE(QByteArray(entry), QByteArray("MI_Export"));
        continue;
      }
      expected << entry;
    }
    QStringList built;
    describe(menu, built);
    QCOMPARE(built, expected);
  }

  void totals() {
    int menus = 0, submenus = 0, items = 0, separators = 0;
    std::function<void(QMenu *)> count = [&](QMenu *menu) {
      for (QAction *action : menu->actions()) {
        if (action->isSeparator())
          ++separators;
        else if (CommandManager::instance()->getIdFromAction(action))
          ++items;
        else if (action->menu()) {
          ++submenus;
          count(action->menu());
        }
      }
    };
    for (QAction *action : m_bar->getMenuBar()->actions()) {
      ++menus;
      count(action->menu());
    }
    QCOMPARE(menus, 11);
    QCOMPARE(submenus, 17);
    QCOMPARE(items, 263 - 1);  // MI_Export is defined by no command
    QCOMPARE(separators, 58);
  }

  void recentFilesAreSubmenus() {
    for (const char *id : {"MI_OpenRecentScene", "MI_OpenRecentLevel", "MI_OpenRecentProject"}) {
      QAction *action = CommandManager::instance()->getAction(id);
      QVERIFY(action->menu());
      bool found = false;
      for (QMenu *menu : m_bar->getMenuBar()->findChildren<QMenu *>())
        found = found || menu->actions().contains(action);
      QVERIFY2(found, id);
    }
  }

  void itemsAreTheCommandsOwnActions() {
    QMenu *file = m_bar->getMenuBar()->actions().first()->menu();
    QAction *newScene = CommandManager::instance()->getAction("MI_NewScene");
    QCOMPARE(file->actions().first(), newScene);
    QVERIFY(CommandManager::instance()->setShortcut("MI_NewScene", "Ctrl+Alt+N"));
    QCOMPARE(file->actions().first()->shortcut(), QKeySequence("Ctrl+Alt+N"));
    CommandManager::instance()->setShortcut("MI_NewScene", "Ctrl+N");
  }

  void laterCommandsStayOut() {
    QAction *late = createMenuFileAction(m_window.get(), "MI_DefinedAfterTheMenus", "Late", "");
    for (QMenu *menu : m_bar->getMenuBar()->findChildren<QMenu *>())
      QVERIFY(!menu->actions().contains(late));
  }

  void lockFollowsTheVariable() {
    TEnv::IntVar lockVariable("LockRoomTabToggle", 1);
    lockVariable = 1;
    TopBar locked(nullptr);
    QCheckBox *lock = locked.findChild<QCheckBox *>("EditToolLockButton");
    QVERIFY(lock->isChecked());
    lock->setChecked(false);
    QCOMPARE(int(lockVariable), 0);
    TopBar unlocked(nullptr);
    QVERIFY(!unlocked.findChild<QCheckBox *>("EditToolLockButton")->isChecked());
    unlocked.findChild<QCheckBox *>("EditToolLockButton")->setChecked(true);
    QCOMPARE(int(lockVariable), 1);
  }

  void rightClickOpensNothing() {
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5));
    QApplication::sendEvent(m_bar, &event);
    QVERIFY(event.isAccepted());
    QVERIFY(!QApplication::activePopupWidget());
  }

  // A newer message replaces the text at once with a fade of its own; the
  // stopped fade of the former one does not clear it.
  void messagesFade() {
    QLabel *label = messageLabel(m_bar);
    m_bar->setMessage("first");
    QCOMPARE(label->text(), QString("first"));
    QPointer<QGraphicsEffect> firstEffect = label->graphicsEffect();
    QVERIFY(qobject_cast<QGraphicsOpacityEffect *>(firstEffect));

    m_bar->setMessage("second");
    QCOMPARE(label->text(), QString("second"));
    QVERIFY(!firstEffect);
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(label->graphicsEffect());
    QVERIFY(effect);
    QTRY_VERIFY(effect->opacity() < 0.9);
    QCOMPARE(label->text(), QString("second"));
    QTRY_COMPARE_WITH_TIMEOUT(label->text(), QString(), 8000);
  }
};

QTEST_MAIN(MenuBarTest)
#include "tst_menubar.moc"
