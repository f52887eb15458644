// The viewer's commands as the menus and shortcuts run them: the view
// toggles, the display checks, the view commands on the active viewer, the
// guided-drawing commands, and shift and trace, light table and current
// drawing on top.

#include "viewerfixture.h"
#include "viewerstatefixture.h"

#include "commandcatalogue.h"
#include "commandmanager.h"
#include "kravocheck.h"
#include "txshleveltypes.h"
#include "onionskinmask.h"
#include "tonionskinmaskhandle.h"
#include "toolhandle.h"
#include "ttool.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshlevel.h"
#include "txshsimplelevel.h"
#include "tframehandle.h"
#include "tcolumnhandle.h"
#include "viewercommands.h"

#include <QAction>
#include <QActionGroup>

namespace {

class GuideTestTool final : public TTool {
public:
  explicit GuideTestTool(const char *name) : TTool(name) {}
  ToolType getToolType() const override { return GenericTool; }
  void leftButtonDown(const TPointD &, const TMouseEvent &) override {}
  void leftButtonDrag(const TPointD &, const TMouseEvent &) override {}
  void reset() override { ++resets; }
  void tweenSelectedGuideStrokes() override { guideOperations << "tween"; }
  void tweenGuideStrokeToSelected() override { guideOperations << "tween to selected"; }
  void flipGuideStrokeDirection(int direction) override {
    guideOperations << QString("flip %1").arg(direction);
  }
  int resets = 0;
  QStringList guideOperations;
};

QAction *action(const char *id) { return CommandManager::instance()->getAction(id); }

// Puts the command in the state before the trigger, then triggers it, as a
// click in the menu does.
void setByTrigger(const char *id, bool checked) {
  QAction *a = action(id);
  QVERIFY(a);
  a->setChecked(!checked);
  QVERIFY(CommandManager::instance()->execute(id));
  QCOMPARE(a->isChecked(), checked);
}

struct ToggleRow {
  const char *id;
  ToggleCommandHandler *toggle;
};

const ToggleRow kToggles[] = {{"MI_ViewTable", &viewTableToggle},
                              {"MI_ToggleEditInPlace", &editInPlaceToggle},
                              {"MI_FieldGuide", &fieldGuideToggle},
                              {"MI_SafeArea", &safeAreaToggle},
                              {"MI_RasterizePli", &rasterizePliToggle},
                              {"MI_ShowSymmetryGuide", &symmetryGuideToggle},
                              {"MI_ShowPerspectiveGrids", &perspectiveGridsToggle},
                              {"MI_ViewColorcard", &viewClcToggle},
                              {"MI_ViewCamera", &viewCameraToggle},
                              {"MI_ViewBBox", &viewBBoxToggle},
                              {"MI_ViewGuide", &viewGuideToggle},
                              {"MI_ViewRuler", &viewRulerToggle}};

}  // namespace

class ViewerCommandsTest : public QObject {
  Q_OBJECT

  SceneViewerFixture f;
  std::unique_ptr<QWidget> m_owner;
  GuideTestTool m_tool{"T_GuideTest"};
  GuideTestTool m_shiftTraceTool{"T_ShiftTrace"};
  std::unique_ptr<TTool::Viewer> m_toolViewer;

  void defineCommands() {
    m_owner.reset(new QWidget());
    auto *tools = new QActionGroup(m_owner.get());
    defineAllCommands(m_owner.get(), tools);
  }

  static TXsheet *xsh() { return SceneViewerFixture::app()->getCurrentXsheet()->getXsheet(); }

  // A one-frame level of the type in the column at row 0.
  void exposeLevel(int type, int column) {
    TXshSimpleLevel *sl =
        f.m_scene->createNewLevel(type, type == PLI_XSHLEVEL ? L"V" : L"R")->getSimpleLevel();
    QVERIFY(sl);
    sl->setFrame(TFrameId(1), sl->createEmptyFrame());
    xsh()->setCell(0, column, TXshCell(sl, TFrameId(1)));
  }

  void resetShiftTraceCommands() {
    for (const char *id : {"MI_EditShift", "MI_NoShift", "MI_ShowShiftOrigin", "MI_ShiftTrace"}) {
      CommandManager::instance()->enable(id, true);
      action(id)->setChecked(false);
    }
    CommandManager::instance()->enable("MI_EditShift", false);
    CommandManager::instance()->enable("MI_NoShift", false);
    CommandManager::instance()->enable("MI_ShowShiftOrigin", false);
    SceneViewerFixture::app()->getCurrentTool()->unsetPseudoTool();
    SceneViewerFixture::app()->getCurrentOnionSkin()->setOnionSkinMask(OnionSkinMask());
  }

private slots:
  void initTestCase() {
    f.initProgram();
    f.newScene();
    defineCommands();
    ToolHandle::registerTool(&m_tool);
    ToolHandle::registerTool(&m_shiftTraceTool);
    m_toolViewer.reset(new TTool::Viewer());
  }
  void init() {
    f.newScene();
    SceneViewerFixture::app()->setActiveViewer(nullptr);
    SceneViewerFixture::app()->getCurrentFrame()->setFrame(0);
    SceneViewerFixture::app()->getCurrentColumn()->setColumnIndex(0);
    KravoCheck::instance()->setChecks(0);
  }
  void cleanupTestCase() {
    SceneViewerFixture::app()->setActiveViewer(nullptr);
    ToolHandle::unregisterTool(&m_tool);
    ToolHandle::unregisterTool(&m_shiftTraceTool);
    m_owner.reset();
    f.cleanupProgram();
  }

  // The catalogue triggers the toggles remembered as on while it makes
  // them, so each toggle starts in agreement with its command.
  void togglesStartWithTheirCommands() {
    for (const ToggleRow &row : kToggles)
      QVERIFY2(row.toggle->getStatus() == action(row.id)->isChecked(), row.id);
    QVERIFY(viewCameraToggle.getStatus());
    QVERIFY(!viewTableToggle.getStatus());
  }

  // Each trigger flips the state and makes the views redraw, without
  // marking the scene modified; two triggers return to the start.
  void togglesFlipAndRedraw_data() {
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(sizeof(kToggles) / sizeof(kToggles[0])); ++i)
      QTest::newRow(kToggles[i].id) << i;
  }
  void togglesFlipAndRedraw() {
    QFETCH(int, index);
    const ToggleRow &row = kToggles[index];
    TSceneHandle *scene  = SceneViewerFixture::app()->getCurrentScene();
    QSignalSpy redraws(scene, &TSceneHandle::sceneChanged);
    const bool before = row.toggle->getStatus();
    QVERIFY(CommandManager::instance()->execute(row.id));
    QCOMPARE(row.toggle->getStatus(), !before);
    QCOMPARE(row.toggle->getStatus(), action(row.id)->isChecked());
    QCOMPARE(redraws.count(), 1);
    QVERIFY(!scene->getDirtyFlag());
    QVERIFY(CommandManager::instance()->execute(row.id));
    QCOMPARE(row.toggle->getStatus(), before);
    QCOMPARE(redraws.count(), 2);
  }

  void displayChecks_data() {
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    const int t = KravoCheck::eTransparency, b = KravoCheck::eBlackBg, i = KravoCheck::eInk,
              p = KravoCheck::ePaint, g = KravoCheck::eGap, a = KravoCheck::eAutoclose,
              o = KravoCheck::eInksOnly, i1 = KravoCheck::eInk1;
    QTest::newRow("transparency on") << QByteArray("MI_TCheck") << 0 << t;
    QTest::newRow("transparency off, others kept") << QByteArray("MI_TCheck") << (t | p) << p;
    QTest::newRow("ink while ink #1 is on") << QByteArray("MI_ICheck") << (i1 | b) << (i | b);
    QTest::newRow("ink off") << QByteArray("MI_ICheck") << i << 0;
    QTest::newRow("ink #1 while ink is on") << QByteArray("MI_Ink1Check") << (i | t) << (i1 | t);
    QTest::newRow("ink #1 off") << QByteArray("MI_Ink1Check") << i1 << 0;
    QTest::newRow("paint") << QByteArray("MI_PCheck") << i << (i | p);
    QTest::newRow("black background") << QByteArray("MI_BCheck") << 0 << b;
    QTest::newRow("autoclose") << QByteArray("MI_ACheck") << g << (g | a);
    QTest::newRow("gap") << QByteArray("MI_GCheck") << (g | a) << a;
    QTest::newRow("inks only") << QByteArray("MI_IOnly") << 0 << o;
  }
  void displayChecks() {
    QFETCH(QByteArray, id);
    QFETCH(int, before);
    QFETCH(int, after);
    KravoCheck::instance()->setChecks(before);
    QVERIFY(CommandManager::instance()->execute(id.constData()));
    QCOMPARE(KravoCheck::instance()->getChecks(), after);
  }

  // The main window's exclusion unchecks the other ink command; the mask
  // agrees with the two commands.
  void inkChecksAgreeWithTheirCommands() {
    setByTrigger("MI_Ink1Check", true);
    QCOMPARE(KravoCheck::instance()->getChecks(), int(KravoCheck::eInk1));
    setByTrigger("MI_ICheck", true);
    QVERIFY(!action("MI_Ink1Check")->isChecked());
    QCOMPARE(KravoCheck::instance()->getChecks(), int(KravoCheck::eInk));
    setByTrigger("MI_ICheck", false);
    QCOMPARE(KravoCheck::instance()->getChecks(), 0);
  }

  void viewCommandsWithoutAViewerDoNothing_data() {
    QTest::addColumn<QByteArray>("id");
    for (const char *id : {"VB_ViewReset", "VB_ZoomReset", "VB_ZoomFit", "VB_ActualPixelSize",
                           "VB_FlipX", "VB_FlipY", "VB_RotateReset", "VB_PositionReset"})
      QTest::newRow(id) << QByteArray(id);
  }
  void viewCommandsWithoutAViewerDoNothing() {
    QFETCH(QByteArray, id);
    StateViewer bystander;
    const QString before = bystander.state();
    QVERIFY(!SceneViewerFixture::app()->getActiveViewer());
    QVERIFY(CommandManager::instance()->execute(id.constData()));
    QCOMPARE(bystander.state(), before);
  }

  // A command does to the active viewer what the viewer's own operation
  // does, and leaves the other viewers alone.
  void viewCommandsReachTheActiveViewer_data() {
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<int>("operation");
    const char *ids[] = {"VB_ViewReset", "VB_ZoomReset", "VB_ZoomFit", "VB_ActualPixelSize",
                         "VB_FlipX",     "VB_FlipY",     "VB_RotateReset", "VB_PositionReset"};
    for (int i = 0; i < 8; ++i) QTest::newRow(ids[i]) << QByteArray(ids[i]) << i;
  }
  void viewCommandsReachTheActiveViewer() {
    QFETCH(QByteArray, id);
    QFETCH(int, operation);
    typedef void (SceneViewer::*Operation)();
    const Operation operations[] = {
        &SceneViewer::resetSceneViewer,   &SceneViewer::resetZoom,    &SceneViewer::fitToCamera,
        &SceneViewer::setActualPixelSize, &SceneViewer::flipX,        &SceneViewer::flipY,
        &SceneViewer::resetRotation,      &SceneViewer::resetPosition};
    StateViewer direct, commanded, bystander;
    const QString rest = direct.state();
    (direct.viewer->*operations[operation])();
    if (direct.state() == rest) QSKIP("the viewer's view operations do nothing yet");

    const QString bystanderBefore = bystander.state();
    SceneViewerFixture::app()->setActiveViewer(commanded.viewer);
    QVERIFY(CommandManager::instance()->execute(id.constData()));
    QCOMPARE(commanded.state(), direct.state());
    QCOMPARE(bystander.state(), bystanderBefore);
    SceneViewerFixture::app()->setActiveViewer(nullptr);
  }

  // Switching guided drawing on keeps a guided type the user chose in the
  // guided-drawing panel; off stores 0; on from 0 stores 1.
  void vectorGuidedDrawingKeepsTheChosenType_data() {
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<int>("expected");
    QTest::newRow("on from off") << 0 << true << 1;
    QTest::newRow("on keeps closest") << 1 << true << 1;
    QTest::newRow("on keeps farthest") << 2 << true << 2;
    QTest::newRow("on keeps all") << 3 << true << 3;
    QTest::newRow("off from farthest") << 2 << false << 0;
    QTest::newRow("off from all") << 3 << false << 0;
  }
  void vectorGuidedDrawingKeepsTheChosenType() {
    QFETCH(int, stored);
    QFETCH(bool, checked);
    QFETCH(int, expected);
    Preferences *preferences = Preferences::instance();
    QVERIFY(preferences->setValue(guidedDrawingType, stored, false));
    QSignalSpy xsheetChanges(SceneViewerFixture::app()->getCurrentXsheet(),
                             &TXsheetHandle::xsheetChanged);
    QSignalSpy preferenceChanges(SceneViewerFixture::app()->getCurrentScene(),
                                 &TSceneHandle::preferenceChanged);
    setByTrigger("MI_VectorGuidedDrawing", checked);
    QCOMPARE(preferences->getIntValue(guidedDrawingType), expected);
    QCOMPARE(xsheetChanges.count(), 1);
    QCOMPARE(preferenceChanges.count(), 1);
    QCOMPARE(preferenceChanges.first().first().toString(), QString("GuidedDrawingFrame"));
    preferences->setValue(guidedDrawingType, 0, false);
  }

  void guideStrokeCommands_data() {
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<bool>("onionSkin");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("column");  // 0 holds a vector drawing, 1 a raster one, 2 nothing
    QTest::addColumn<int>("mode");    // expected picker mode; 7 is the mode before
    QTest::newRow("next, closest") << QByteArray("MI_SelectNextGuideStroke") << true << 1 << 0 << 1;
    QTest::newRow("previous, farthest") << QByteArray("MI_SelectPrevGuideStroke") << true << 2 << 0
                                        << -1;
    QTest::newRow("both") << QByteArray("MI_SelectBothGuideStrokes") << true << 1 << 0 << -2;
    QTest::newRow("guides and tween") << QByteArray("MI_SelectGuidesAndTweenMode") << true << 2
                                      << 0 << -3;
    QTest::newRow("next, all frames") << QByteArray("MI_SelectNextGuideStroke") << true << 3 << 0
                                      << 7;
    QTest::newRow("next, guided off") << QByteArray("MI_SelectNextGuideStroke") << true << 0 << 0
                                      << 7;
    QTest::newRow("next, onion skin off") << QByteArray("MI_SelectNextGuideStroke") << false << 1
                                          << 0 << 7;
    QTest::newRow("next on a raster drawing") << QByteArray("MI_SelectNextGuideStroke") << true
                                              << 1 << 1 << 7;
    QTest::newRow("next on an empty cell") << QByteArray("MI_SelectNextGuideStroke") << true << 1
                                           << 2 << 7;
    QTest::newRow("reset, all frames, onion skin off")
        << QByteArray("MI_SelectGuideStrokeReset") << false << 3 << 0 << 0;
    QTest::newRow("reset on a raster drawing")
        << QByteArray("MI_SelectGuideStrokeReset") << true << 1 << 1 << 7;
  }
  void guideStrokeCommands() {
    QFETCH(QByteArray, id);
    QFETCH(bool, onionSkin);
    QFETCH(int, type);
    QFETCH(int, column);
    QFETCH(int, mode);
    exposeLevel(PLI_XSHLEVEL, 0);
    exposeLevel(OVL_XSHLEVEL, 1);
    TApp *app = SceneViewerFixture::app();
    app->getCurrentColumn()->setColumnIndex(column);
    app->getCurrentTool()->setTool("T_GuideTest");
    QCOMPARE(app->getCurrentTool()->getTool(), static_cast<TTool *>(&m_tool));
    m_tool.setViewer(m_toolViewer.get());
    m_toolViewer->setGuidedStrokePickerMode(7);
    m_toolViewer->setGuidedFrontStroke(4);
    m_toolViewer->setGuidedBackStroke(5);
    Preferences *preferences = Preferences::instance();
    preferences->setValue(onionSkinEnabled, onionSkin, false);
    preferences->setValue(guidedDrawingType, type, false);

    QVERIFY(CommandManager::instance()->execute(id.constData()));
    QCOMPARE(m_toolViewer->getGuidedStrokePickerMode(), mode);
    const bool wasReset = id == "MI_SelectGuideStrokeReset" && mode == 0;
    QCOMPARE(m_toolViewer->getGuidedFrontStroke(), wasReset ? -1 : 4);
    QCOMPARE(m_toolViewer->getGuidedBackStroke(), wasReset ? -1 : 5);

    // A tool without a viewer is left alone.
    m_tool.setViewer(nullptr);
    QVERIFY(CommandManager::instance()->execute(id.constData()));
    preferences->setValue(guidedDrawingType, 0, false);
  }

  // The tool's guided-drawing operations run only where guide strokes can be
  // picked: a vector drawing with the closest or farthest guide frames.
  void guideStrokeToolOperations_data() {
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("operation");  // empty: not run
    QTest::newRow("tween") << QByteArray("MI_TweenGuideStrokes") << 1 << "tween";
    QTest::newRow("tween to selected")
        << QByteArray("MI_TweenGuideStrokeToSelected") << 2 << "tween to selected";
    QTest::newRow("flip next") << QByteArray("MI_FlipNextGuideStroke") << 1 << "flip 1";
    QTest::newRow("flip previous") << QByteArray("MI_FlipPrevGuideStroke") << 2 << "flip -1";
    QTest::newRow("tween, all frames") << QByteArray("MI_TweenGuideStrokes") << 3 << "";
  }
  void guideStrokeToolOperations() {
    QFETCH(QByteArray, id);
    QFETCH(int, type);
    QFETCH(QString, operation);
    exposeLevel(PLI_XSHLEVEL, 0);
    TApp *app = SceneViewerFixture::app();
    app->getCurrentColumn()->setColumnIndex(0);
    app->getCurrentTool()->setTool("T_GuideTest");
    m_tool.setViewer(m_toolViewer.get());
    m_tool.guideOperations.clear();
    Preferences *preferences = Preferences::instance();
    preferences->setValue(onionSkinEnabled, true, false);
    preferences->setValue(guidedDrawingType, type, false);
    QVERIFY(CommandManager::instance()->execute(id.constData()));
    QCOMPARE(m_tool.guideOperations,
             operation.isEmpty() ? QStringList() : QStringList({operation}));
    m_tool.setViewer(nullptr);
    preferences->setValue(guidedDrawingType, 0, false);
  }

  // Shift and trace: the status the mask gets from the four switches, the
  // pseudo tool of edit shift, and the flip keys every switch clears.
  void shiftTraceStatus() {
    resetShiftTraceCommands();
    TApp *app = SceneViewerFixture::app();
    app->getCurrentTool()->setTool("T_GuideTest");
    auto status = [app] {
      return app->getCurrentOnionSkin()->getOnionSkinMask().getShiftTraceStatus();
    };
    auto withFlipKeys = [app] {
      OnionSkinMask mask = app->getCurrentOnionSkin()->getOnionSkinMask();
      mask.appendGhostFlipKey(Qt::Key_F1);
      app->getCurrentOnionSkin()->setOnionSkinMask(mask);
    };
    auto flipKeys = [app] {
      return app->getCurrentOnionSkin()->getOnionSkinMask().getGhostFlipKey();
    };

    QVERIFY(!action("MI_EditShift")->isEnabled());
    withFlipKeys();
    QSignalSpy maskChanges(app->getCurrentOnionSkin(), &TOnionSkinMaskHandle::onionSkinMaskChanged);
    setByTrigger("MI_ShiftTrace", true);
    QCOMPARE(status(), OnionSkinMask::ENABLED);
    QVERIFY(flipKeys().isEmpty());
    QCOMPARE(maskChanges.count(), 1);
    for (const char *id : {"MI_EditShift", "MI_NoShift", "MI_ShowShiftOrigin"})
      QVERIFY2(action(id)->isEnabled(), id);

    withFlipKeys();
    setByTrigger("MI_NoShift", true);
    QCOMPARE(status(), OnionSkinMask::ENABLED_WITHOUT_GHOST_MOVEMENTS);
    QVERIFY(flipKeys().isEmpty());
    setByTrigger("MI_NoShift", false);
    QCOMPARE(status(), OnionSkinMask::ENABLED);

    // Edit shift unchecks no shift and puts the shift-trace tool in place.
    setByTrigger("MI_NoShift", true);
    withFlipKeys();
    setByTrigger("MI_EditShift", true);
    QVERIFY(!action("MI_NoShift")->isChecked());
    QVERIFY(!action("MI_NoShift")->isEnabled());
    QCOMPARE(status(), OnionSkinMask::EDITING_GHOST);
    QCOMPARE(app->getCurrentTool()->getTool(), static_cast<TTool *>(&m_shiftTraceTool));
    QVERIFY(flipKeys().isEmpty());

    setByTrigger("MI_ShowShiftOrigin", true);
    QVERIFY(app->getCurrentOnionSkin()->getOnionSkinMask().getShowShiftOrigin());

    // Off: the tool comes back, the status is disabled, the switches too.
    setByTrigger("MI_ShiftTrace", false);
    QCOMPARE(status(), OnionSkinMask::DISABLED);
    QCOMPARE(app->getCurrentTool()->getTool(), static_cast<TTool *>(&m_tool));
    QVERIFY(!action("MI_EditShift")->isEnabled());

    // On again with edit shift still checked: editing at once.
    setByTrigger("MI_ShiftTrace", true);
    QCOMPARE(status(), OnionSkinMask::EDITING_GHOST);
    QCOMPARE(app->getCurrentTool()->getTool(), static_cast<TTool *>(&m_shiftTraceTool));
    setByTrigger("MI_EditShift", false);
    QCOMPARE(status(), OnionSkinMask::ENABLED);
    QCOMPARE(app->getCurrentTool()->getTool(), static_cast<TTool *>(&m_tool));
    QVERIFY(action("MI_NoShift")->isEnabled());
    resetShiftTraceCommands();
  }

  // Reset shift puts the ghosts back and touches nothing else.
  void resetShiftKeepsTheRest() {
    TApp *app          = SceneViewerFixture::app();
    app->getCurrentTool()->setTool("T_GuideTest");
    OnionSkinMask mask;
    mask.setShiftTraceStatus(OnionSkinMask::ENABLED);
    mask.appendGhostFlipKey(Qt::Key_F2);
    mask.setLightTableStatus(true);
    for (int ghost : {0, 1}) {
      mask.setShiftTraceGhostCenter(ghost, TPointD(10 + ghost, 20));
      mask.setShiftTraceGhostAff(ghost, TTranslation(5, 6 + ghost));
    }
    app->getCurrentOnionSkin()->setOnionSkinMask(mask);
    const int resets = m_tool.resets;
    QSignalSpy xsheetChanges(app->getCurrentXsheet(), &TXsheetHandle::xsheetChanged);

    QVERIFY(CommandManager::instance()->execute("MI_ResetShift"));
    const OnionSkinMask after = app->getCurrentOnionSkin()->getOnionSkinMask();
    for (int ghost : {0, 1}) {
      QCOMPARE(after.getShiftTraceGhostCenter(ghost), TPointD(0, 0));
      QVERIFY(after.getShiftTraceGhostAff(ghost) == TAffine());
    }
    QCOMPARE(after.getShiftTraceStatus(), OnionSkinMask::ENABLED);
    QCOMPARE(after.getGhostFlipKey(), QList<int>{Qt::Key_F2});
    QVERIFY(after.getLightTableStatus());
    QCOMPARE(xsheetChanges.count(), 1);
    QCOMPARE(m_tool.resets, resets + 1);
    app->getCurrentOnionSkin()->setOnionSkinMask(OnionSkinMask());
  }

  void lightTableAndDrawingOnTop() {
    TApp *app = SceneViewerFixture::app();
    QSignalSpy xsheetChanges(app->getCurrentXsheet(), &TXsheetHandle::xsheetChanged);
    setByTrigger("MI_ToggleLightTable", true);
    QVERIFY(app->getCurrentOnionSkin()->getOnionSkinMask().getLightTableStatus());
    setByTrigger("MI_ToggleLightTable", false);
    QVERIFY(!app->getCurrentOnionSkin()->getOnionSkinMask().getLightTableStatus());
    setByTrigger("MI_CurrentDrawingOnTop", true);
    QVERIFY(xsh()->isCurrentDrawingOnTop());
    setByTrigger("MI_CurrentDrawingOnTop", false);
    QVERIFY(!xsh()->isCurrentDrawingOnTop());
    QCOMPARE(xsheetChanges.count(), 4);
  }

  // The catalogue triggers guided drawing at every start while a type is
  // stored: a farthest or all-frames choice survives the start.
  void guidedTypeSurvivesTheStart_data() {
    QTest::addColumn<int>("stored");
    QTest::newRow("closest") << 1;
    QTest::newRow("farthest") << 2;
    QTest::newRow("all") << 3;
    QTest::newRow("off") << 0;
  }
  void guidedTypeSurvivesTheStart() {
    QFETCH(int, stored);
    Preferences *preferences = Preferences::instance();
    QVERIFY(preferences->setValue(guidedDrawingType, stored, false));
    defineCommands();
    QCOMPARE(action("MI_VectorGuidedDrawing")->isChecked(), stored > 0);
    QCOMPARE(preferences->getIntValue(guidedDrawingType), stored);
    // Defining again triggered the toggles remembered as on once more.
    for (const ToggleRow &row : kToggles) row.toggle->setStatus(action(row.id)->isChecked());
    preferences->setValue(guidedDrawingType, 0, false);
  }
};

QTEST_MAIN(ViewerCommandsTest)
#include "tst_viewercommands.moc"
