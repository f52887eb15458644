// The scene viewer's context menu: when it opens, for which viewer, and that
// one menu of any viewer is open at a time.

#include "viewerkeysfixture.h"

#include "sceneviewercontextmenu.h"

#include "preferences.h"
#include "previewer.h"
#include "statusbar.h"
#include "tobjecthandle.h"
#include "tscenehandle.h"
#include "tstageobject.h"
#include "tstageobjecttree.h"
#include "txshcolumn.h"
#include "txshlevelhandle.h"
#include "txshsimplelevel.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QSignalSpy>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>

// A previewer that counts the requests to save its frames.
class MenuSavingPreviewer final : public Previewer {
public:
  int m_saves = 0;
  void saveRenderedFrames() override { ++m_saves; }
};

// A tool that works on vector images, so the menu offers guided tweening.
class MenuVectorTool final : public TTool {
public:
  MenuVectorTool() : TTool("T_MenuVector") { m_targetType = ToolHandle::VectorImage; }
  ToolType getToolType() const override { return LevelWriteTool; }
  void leftButtonDown(const TPointD &, const TMouseEvent &) override {}
  void leftButtonDrag(const TPointD &, const TMouseEvent &) override {}
};

class ViewerContextMenuTest : public QObject {
  Q_OBJECT

  ViewerKeysFixture f;
  QObject m_commandOwner;
  MenuVectorTool m_vectorTool;

  // The entries of a menu: "-" for a separator, "Title>" for a submenu.
  static QStringList entries(QMenu *menu) {
    QStringList list;
    for (QAction *action : menu->actions())
      list << (action->isSeparator() ? QString("-")
                                     : action->menu() ? action->menu()->title() + ">"
                                                      : action->text());
    return list;
  }
  static QMenu *submenu(QMenu *menu, const QString &title) {
    for (QAction *action : menu->actions())
      if (action->menu() && action->menu()->title() == title) return action->menu();
    return nullptr;
  }
  static QAction *entry(QMenu *menu, const QString &text) {
    for (QAction *action : menu->actions())
      if (action->text() == text) return action;
    return nullptr;
  }
  // Fills column col with one drawing of a new level.
  void fillColumn(int col) { f.m_text.set(f.xsh(), col, QString("L%1").arg(col) + "1"); }
  // The whole menu the viewer would show, without showing it.
  std::unique_ptr<SceneViewerContextMenu> buildMenu() {
    std::unique_ptr<SceneViewerContextMenu> menu(new SceneViewerContextMenu(f.m_viewer));
    std::vector<int> columns;
    for (int col = 0; col < f.xsh()->getColumnCount(); ++col) columns.push_back(col);
    menu->addEnterGroupCommands(TPointD());
    menu->addLevelCommands(columns);
    return menu;
  }
  void useVectorTool() {
    f.dropTool();
    app()->getCurrentTool()->setTool("T_MenuVector");
  }

  static TApp *app() { return TApp::instance(); }

  // Right-clicks the viewer; while the menu is up, runs whileOpen and then
  // closes it. Returns the viewer the menu that came up was built for (null
  // when none came up).
  SceneViewer *rightClick(SceneViewer *viewer,
                          const std::function<void(SceneViewerContextMenu *)> &whileOpen = {}) {
    SceneViewer *shownFor = nullptr;
    QTimer timer;
    timer.setInterval(0);
    connect(&timer, &QTimer::timeout, [&]() {
      auto *menu = qobject_cast<SceneViewerContextMenu *>(QApplication::activePopupWidget());
      if (!menu) return;
      timer.stop();
      shownFor = menu->getViewer();
      if (whileOpen) whileOpen(menu);
      menu->close();
    });
    timer.start();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(40, 30),
                            viewer->mapToGlobal(QPoint(40, 30)));
    QCoreApplication::sendEvent(viewer, &event);
    // A menu that never came up leaves the timer running.
    timer.stop();
    return shownFor;
  }
  static int menusAlive() {
    int count = 0;
    for (QWidget *widget : QApplication::allWidgets())
      if (qobject_cast<SceneViewerContextMenu *>(widget)) ++count;
    return count;
  }

private slots:
  void initTestCase() {
    f.initProgram();
    for (const char *id : {"T_ZoomFit", "T_FlipX", "T_FlipY", "T_ViewReset", "T_ZoomReset",
                           "T_RotateReset", "T_PositionReset", "T_ActualPixelSize",
                           "T_ShowHideFullScreen"})
      ViewerKeysFixture::shortcutCommand(id, "", &m_commandOwner);
    ViewerKeysFixture::shortcutCommand("MI_SavePreviewedFrames", "Ctrl+Shift+S", &m_commandOwner);
    ViewerKeysFixture::shortcutCommand("MI_RegeneratePreview", "", &m_commandOwner);
    ViewerKeysFixture::shortcutCommand("MI_RegenerateFramePr", "", &m_commandOwner);
    ViewerKeysFixture::checkableCommand("MI_VectorGuidedDrawing", &m_commandOwner);
    ToolHandle::registerTool(&m_vectorTool);
  }
  void cleanupTestCase() {
    f.dropTool();
    app()->getCurrentTool()->setTool(QString());
    ToolHandle::unregisterTool(&m_vectorTool);
    f.cleanupProgram();
  }
  void init() {
    f.newSceneWithTool();
    QVERIFY(f.openViewer(QSize(400, 300), false));
  }
  void cleanup() {
    f.closeViewer();
    app()->getCurrentFrame()->setFrame(0);
  }

  // A right click opens the viewer's menu; it is deleted once closed.
  void rightClickOpensTheViewersMenu() {
    QCOMPARE(rightClick(f.m_viewer), f.m_viewer);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(menusAlive(), 0);
    // And again: the menu that was open no longer counts.
    QCOMPARE(rightClick(f.m_viewer), f.m_viewer);
  }

  // While one viewer's menu is open, no viewer opens another.
  void oneMenuAtATime() {
    ImageUtils::FullScreenWidget otherHost;
    auto *other = new SceneViewer(&otherHost);
    otherHost.setWidget(other);
    int menusWhileOpen = -1;
    QCOMPARE(rightClick(f.m_viewer,
                        [&](SceneViewerContextMenu *) {
                          for (SceneViewer *viewer : {other, f.m_viewer}) {
                            QContextMenuEvent again(QContextMenuEvent::Mouse, QPoint(10, 10),
                                                    QPoint(10, 10));
                            QCoreApplication::sendEvent(viewer, &again);
                          }
                          menusWhileOpen = menusAlive();
                        }),
             f.m_viewer);
    QCOMPARE(menusWhileOpen, 1);
    // Closed, the other viewer's menu opens again.
    QCOMPARE(rightClick(other), other);
  }

  // No menu in the locator's viewer, in a frozen viewer, or during a pen
  // stroke.
  void whenNoMenuOpens_data() {
    QTest::addColumn<int>("state");
    QTest::newRow("locator") << 0;
    QTest::newRow("frozen") << 1;
    QTest::newRow("pen stroke") << 2;
  }
  void whenNoMenuOpens() {
    QFETCH(int, state);
    if (state == 0) f.m_viewer->setIsLocator();
    if (state == 1) f.m_viewer->m_freezedStatus = SceneViewer::NORMAL_FREEZED;
    if (state == 2) f.m_viewer->m_tabletEvent = true;
    QCOMPARE(rightClick(f.m_viewer), nullptr);
    QCOMPARE(menusAlive(), 0);
  }

  // A level with vanishing points lets the menu offer the perspective grids.
  void vanishingPointsOfferPerspectiveGrids() {
    TXshSimpleLevel *level = new TXshSimpleLevel(L"A");
    TXshLevelP holder(level);
    app()->getCurrentLevel()->setLevel(level);
    QVERIFY(rightClick(f.m_viewer));
    QVERIFY(!f.m_viewer->m_canShowPerspectiveGrids);
    level->getProperties()->setVanishingPoints({TPointD(0, 100)});
    QVERIFY(rightClick(f.m_viewer));
    QVERIFY(f.m_viewer->m_canShowPerspectiveGrids);
    app()->getCurrentLevel()->setLevel(nullptr);
  }

  // The view entries; a viewer in its full-screen host offers full screen;
  // editing a level there is no fitting to the camera.
  void viewEntries() {
    auto menu = buildMenu();
    const QStringList list = entries(menu.get());
    QVERIFY2(list.mid(0, 5) == QStringList({"T_ShowHideFullScreen", "T_ZoomFit", "Flip View>",
                                            "Reset View>", "T_ActualPixelSize"}),
             qPrintable(list.join('|')));
    QCOMPARE(entries(submenu(menu.get(), "Flip View")), QStringList({"T_FlipX", "T_FlipY"}));
    QCOMPARE(entries(submenu(menu.get(), "Reset View")),
             QStringList({"T_ViewReset", "T_ZoomReset", "T_RotateReset", "T_PositionReset"}));

    // The entry runs the viewer's slot, not the command's handler.
    QSignalSpy commandRuns(ViewerKeysFixture::shortcutCommand("T_FlipX", "", &m_commandOwner),
                           &QAction::triggered);
    const bool flippedBefore = f.m_viewer->m_isFlippedX;
    entry(submenu(menu.get(), "Flip View"), "T_FlipX")->trigger();
    QCOMPARE(f.m_viewer->m_isFlippedX, !flippedBefore);
    QCOMPARE(commandRuns.count(), 0);

    app()->getCurrentFrame()->setFid(TFrameId(1));
    QVERIFY(!entries(buildMenu().get()).contains("T_ZoomFit"));
  }

  // The full-screen entry offers what a click will do.
  void fullScreenEntrySaysWhatItDoes_data() {
    QTest::addColumn<bool>("fullScreen");
    QTest::addColumn<QString>("text");
    QTest::newRow("in the panel") << false << "Full Screen Mode";
    QTest::newRow("full screen") << true << "Exit Full Screen Mode";
  }
  void fullScreenEntrySaysWhatItDoes() {
    QFETCH(bool, fullScreen);
    QFETCH(QString, text);
    CommandManager *commands = CommandManager::instance();
    commands->setToggleTexts("T_ShowHideFullScreen", "Full Screen Mode", "Exit Full Screen Mode");
    f.m_host->setWindowState(fullScreen ? Qt::WindowFullScreen : Qt::WindowNoState);
    QCOMPARE(f.m_host->isFullScreen(), fullScreen);
    auto menu = buildMenu();
    const QString first = entries(menu.get()).value(0);
    f.m_host->setWindowState(Qt::WindowNoState);
    commands->setToggleTexts("T_ShowHideFullScreen", "T_ShowHideFullScreen", "T_ShowHideFullScreen");
    QCOMPARE(first, text);
  }

  // With a preview: no onion skin and no zero-thickness entry, and the
  // three preview entries last, with their commands' keys.
  void previewEntries_data() {
    QTest::addColumn<int>("mode");
    QTest::newRow("none") << int(SceneViewer::NO_PREVIEW);
    QTest::newRow("full") << int(SceneViewer::FULL_PREVIEW);
    QTest::newRow("sub-camera") << int(SceneViewer::SUBCAMERA_PREVIEW);
  }
  void previewEntries() {
    QFETCH(int, mode);
    Preferences::instance()->setValue(onionSkinEnabled, true, false);
    useVectorTool();
    f.m_viewer->m_previewMode = mode;
    auto menu                 = buildMenu();
    const QStringList list    = entries(menu.get());
    f.m_viewer->m_previewMode = SceneViewer::NO_PREVIEW;
    const bool preview        = mode != SceneViewer::NO_PREVIEW;
    const bool hasOnionSkin =
        std::any_of(list.begin(), list.end(), [](const QString &t) { return t.contains("Onion Skin"); });
    QCOMPARE(hasOnionSkin, !preview);
    QCOMPARE(list.contains("Show Zero Thickness Lines") ||
                 list.contains("Hide Zero Thickness Lines"),
             !preview);
    const int save = list.indexOf("Save Previewed Frames");
    QCOMPARE(save >= 0, preview);
    if (!preview) return;
    // The level entries follow the menu's own.
    QCOMPARE(list.mid(save - 1, 4), QStringList({"-", "Save Previewed Frames",
                                                 "Regenerate Preview",
                                                 "Regenerate Frame Preview"}));
    // They end the menu's own part, before the group and level entries.
    f.m_viewer->m_previewMode = mode;
    SceneViewerContextMenu fixedPart(f.m_viewer);
    f.m_viewer->m_previewMode = SceneViewer::NO_PREVIEW;
    QCOMPARE(entries(&fixedPart).mid(entries(&fixedPart).size() - 3),
             QStringList({"Save Previewed Frames", "Regenerate Preview",
                          "Regenerate Frame Preview"}));
    QCOMPARE(entry(menu.get(), "Save Previewed Frames")->shortcut(),
             QKeySequence("Ctrl+Shift+S"));

    // Saving asks the previewer of the preview shown.
    MenuSavingPreviewer camera, subcamera;
    Previewer::install(&camera, &subcamera);
    f.m_viewer->m_previewMode = mode;
    entry(menu.get(), "Save Previewed Frames")->trigger();
    f.m_viewer->m_previewMode = SceneViewer::NO_PREVIEW;
    Previewer::install(nullptr, nullptr);
    QCOMPARE(camera.m_saves, mode == SceneViewer::FULL_PREVIEW ? 1 : 0);
    QCOMPARE(subcamera.m_saves, mode == SceneViewer::SUBCAMERA_PREVIEW ? 1 : 0);
  }

  // The menu bar's Save Previewed Frames saves the preview of the current
  // viewer, as the viewer's own menu does; without one it says so.
  void menuBarSavesThePreviewShown_data() {
    QTest::addColumn<int>("mode");
    QTest::newRow("no preview") << int(SceneViewer::NO_PREVIEW);
    QTest::newRow("camera") << int(SceneViewer::FULL_PREVIEW);
    QTest::newRow("sub-camera") << int(SceneViewer::SUBCAMERA_PREVIEW);
  }
  void menuBarSavesThePreviewShown() {
    QFETCH(int, mode);
    StatusBar bar;
    app()->setStatusBar(&bar);
    MenuSavingPreviewer camera, subcamera;
    Previewer::install(&camera, &subcamera);
    app()->setActiveViewer(f.m_viewer);
    f.m_viewer->m_previewMode = mode;
    QAction *command = CommandManager::instance()->getAction("MI_SavePreviewedFrames");
    QVERIFY(command);
    command->trigger();
    f.m_viewer->m_previewMode = SceneViewer::NO_PREVIEW;
    Previewer::install(nullptr, nullptr);
    app()->setStatusBar(nullptr);
    QCOMPARE(camera.m_saves, mode == SceneViewer::FULL_PREVIEW ? 1 : 0);
    QCOMPARE(subcamera.m_saves, mode == SceneViewer::SUBCAMERA_PREVIEW ? 1 : 0);
    QCOMPARE(bar.currentMessage().startsWith("Save Previewed Frames needs a preview"),
             mode == SceneViewer::NO_PREVIEW);
  }

  // One non-empty column sits on the menu itself, several in a submenu;
  // empty columns get neither a show/hide nor a select entry.
  void columnEntries_data() {
    QTest::addColumn<QList<int>>("filled");
    QTest::addColumn<int>("columns");
    QTest::newRow("no columns") << QList<int>{} << 0;
    QTest::newRow("only empty") << QList<int>{} << 2;
    QTest::newRow("one") << QList<int>{1} << 3;
    QTest::newRow("two") << QList<int>{0, 2} << 3;
  }
  void columnEntries() {
    QFETCH(QList<int>, filled);
    QFETCH(int, columns);
    for (int col = 0; col < columns; ++col) f.xsh()->insertColumn(col);
    for (int col : filled) fillColumn(col);
    auto menu              = buildMenu();
    const QStringList list = entries(menu.get());
    // Column entries carry the column index; the display switches carry nothing.
    const auto actions = menu->actions();
    const int hides    = int(std::count_if(actions.begin(), actions.end(), [](QAction *a) {
      return a->data().type() == QVariant::Int &&
             (a->text().startsWith("Hide ") || a->text().startsWith("Show "));
    }));
    QCOMPARE(hides, filled.size() == 1 ? 1 : 0);
    QCOMPARE(list.contains("Show / Hide>"), filled.size() > 1);
    if (filled.size() > 1)
      QCOMPARE(entries(submenu(menu.get(), "Show / Hide")).size(), filled.size());
    // The separator that opens the level entries is not doubled.
    const int cameras = list.indexOf("Select Camera>");
    QVERIFY(cameras > 0);
    QCOMPARE(list[cameras - 1], QString("-"));
    if (filled.isEmpty()) QVERIFY(list[cameras - 2] != "-");
    QMenu *columnMenu = submenu(menu.get(), "Select Column");
    QCOMPARE(columnMenu->actions().size(), filled.size());
    QCOMPARE(columnMenu->isEnabled(), !filled.isEmpty());
    // The table on the menu itself, after the three submenus.
    QCOMPARE(list.mid(cameras, 4), QStringList({"Select Camera>", "Select Pegbar>",
                                                "Select Column>", "Select Table"}));
  }

  // Hiding a column from the menu flips its camera-stand visibility.
  void showHideColumn() {
    fillColumn(0);
    auto menu       = buildMenu();
    QAction *action = nullptr;
    for (QAction *a : menu->actions())
      if (a->text().startsWith("Hide ")) action = a;
    QVERIFY(action);
    QSignalSpy changed(app()->getCurrentXsheet(), &TXsheetHandle::xsheetChanged);
    action->trigger();
    QVERIFY(!f.xsh()->getColumn(0)->isCamstandVisible(true));
    QCOMPARE(changed.count(), 1);
    QVERIFY(entries(buildMenu().get()).join('|').contains("Show "));
  }

  // A camera chosen becomes the current object with the animate tool; a
  // column keeps the current tool; the motion-path viewer is never offered.
  void selectObjects() {
    fillColumn(0);
    TStageObjectTree *tree = f.xsh()->getStageObjectTree();
    tree->getStageObject(TStageObjectId::PegbarId(0), true);
    // Where the tree keeps a motion-path viewer object, it is not offered.
    TStageObject *motionPath = tree->getStageObject(tree->getMotionPathViewerId(), true);
    const QString motionPathName =
        motionPath ? QString::fromStdString(motionPath->getFullName()) : QString("\n");
    auto menu = buildMenu();
    QMenu *cameras = submenu(menu.get(), "Select Camera");
    QVERIFY(!cameras->actions().isEmpty());
    QCOMPARE(submenu(menu.get(), "Select Pegbar")->actions().size(), 1);
    for (QMenu *sub : {cameras, submenu(menu.get(), "Select Pegbar"),
                       submenu(menu.get(), "Select Column")})
      QVERIFY(!entries(sub).contains(motionPathName));
    QVERIFY(!entries(menu.get()).contains("Select " + motionPathName));

    const QString toolBefore = app()->getCurrentTool()->getToolName();
    submenu(menu.get(), "Select Column")->actions().first()->trigger();
    QCOMPARE(app()->getCurrentObject()->getObjectId(), TStageObjectId::ColumnId(0));
    QCOMPARE(app()->getCurrentColumn()->getColumnIndex(), 0);
    QCOMPARE(app()->getCurrentTool()->getToolName(), toolBefore);

    cameras->actions().first()->trigger();
    QVERIFY(app()->getCurrentObject()->getObjectId().isCamera());
    QCOMPARE(app()->getCurrentTool()->getToolName(), QString("T_Edit"));
  }

  // Guided tweening: the stored type is checked; the inbetween and
  // interpolation entries work only for one-frame guides; choosing a type
  // stores it, checks the command and announces it.
  void guidedTweening_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("off") << 0 << false;
    QTest::newRow("closest") << 1 << true;
    QTest::newRow("farthest") << 2 << true;
    QTest::newRow("all") << 3 << false;
  }
  void guidedTweening() {
    QFETCH(int, type);
    QFETCH(bool, enabled);
    Preferences *prefs = Preferences::instance();
    prefs->setValue(guidedDrawingType, type, false);
    prefs->setValue(guidedInterpolationType, 3, false);
    useVectorTool();
    auto menu    = buildMenu();
    QMenu *guide = submenu(menu.get(), "Vector Guided Tweening");
    QVERIFY(guide);
    QCOMPARE(entries(guide), QStringList({"Off", "Closest Onion Skin Drawing",
                                          "Farthest Onion Skin Drawing",
                                          "All Onion Skin Drawings", "-", "Auto Inbetween", "-",
                                          "Linear Interpolation", "Ease In Interpolation",
                                          "Ease Out Interpolation",
                                          "Ease In/Out Interpolation"}));
    QVERIFY(guide->actions()[type]->isChecked());
    QCOMPARE(entry(guide, "Auto Inbetween")->isEnabled(), enabled);
    QCOMPARE(entry(guide, "Linear Interpolation")->isEnabled(), enabled);
    QVERIFY(entry(guide, "Ease Out Interpolation")->isChecked());

    QSignalSpy announced(app()->getCurrentScene(), &TSceneHandle::preferenceChanged);
    const int other = (type + 2) % 4;
    guide->actions()[other]->trigger();
    QCOMPARE(prefs->getIntValue(guidedDrawingType), other);
    QCOMPARE(CommandManager::instance()->getAction("MI_VectorGuidedDrawing")->isChecked(),
             other > 0);
    entry(guide, "Ease In Interpolation")->trigger();
    QCOMPARE(prefs->getIntValue(guidedInterpolationType), 2);
    const bool inbetween = prefs->getBoolValue(guidedAutoInbetween);
    entry(guide, "Auto Inbetween")->trigger();
    QCOMPARE(prefs->getBoolValue(guidedAutoInbetween), !inbetween);
    QCOMPARE(announced.count(), 3);
    QCOMPARE(announced[0][0].toString(), QString("GuidedDrawingFrame"));
    QCOMPARE(announced[1][0].toString(), QString("GuidedDrawingInterpolation"));
    QCOMPARE(announced[2][0].toString(), QString("GuidedDrawingAutoInbetween"));
  }

  // A tool that is not for vectors gets no guided tweening and no
  // zero-thickness entry; the other two display entries are always there.
  void displayEntriesWithoutVectorTool() {
    const QStringList list = entries(buildMenu().get());
    QVERIFY(!list.contains("Vector Guided Tweening>"));
    QVERIFY(!list.join('|').contains("Zero Thickness"));
    QVERIFY(list.join('|').contains("cursor size outline"));
    QVERIFY(list.join('|').contains("Viewer Indicators"));
  }

  // The display entries offer the opposite of the preference and write it;
  // zero thickness marks a saved scene changed.
  void displayToggles_data() {
    QTest::addColumn<int>("preference");
    QTest::addColumn<QString>("onText");
    QTest::addColumn<QString>("offText");
    QTest::addColumn<bool>("marksScene");
    QTest::newRow("zero thickness") << int(show0ThickLines) << "Hide Zero Thickness Lines"
                                    << "Show Zero Thickness Lines" << true;
    QTest::newRow("cursor outline") << int(cursorOutlineEnabled) << "Hide cursor size outline"
                                    << "Show cursor size outline" << false;
    QTest::newRow("indicators") << int(viewerIndicatorEnabled) << "Hide Viewer Indicators"
                                << "Show Viewer Indicators" << false;
  }
  void displayToggles() {
    QFETCH(int, preference);
    QFETCH(QString, onText);
    QFETCH(QString, offText);
    QFETCH(bool, marksScene);
    const auto id = PreferencesItemId(preference);
    useVectorTool();
    Preferences::instance()->setValue(id, false, false);
    app()->getCurrentScene()->setDirtyFlag(false);
    QSignalSpy named(app()->getCurrentScene(), &TSceneHandle::nameSceneChanged);
    auto menu = buildMenu();
    QVERIFY(!entry(menu.get(), onText));
    QAction *show = entry(menu.get(), offText);
    QVERIFY(show);
    QVERIFY(!show->isCheckable());
    show->trigger();
    QVERIFY(Preferences::instance()->getBoolValue(id));
    QCOMPARE(app()->getCurrentScene()->getDirtyFlag(), marksScene);
    QCOMPARE(named.count(), marksScene ? 1 : 0);
    menu = buildMenu();
    entry(menu.get(), onText)->trigger();
    QVERIFY(!Preferences::instance()->getBoolValue(id));
  }

  // Editing the preview sub-camera: the reset entry comes first.
  void subCameraReset() {
    f.m_viewer->m_editPreviewSubCamera = true;
    const QStringList list             = entries(buildMenu().get());
    f.m_viewer->m_editPreviewSubCamera = false;
    QCOMPARE(list.mid(0, 2), QStringList({"Reset Subcamera", "-"}));
  }
};

QTEST_MAIN(ViewerContextMenuTest)
#include "tst_viewercontextmenu.moc"
