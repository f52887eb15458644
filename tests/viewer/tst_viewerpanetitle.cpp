// The viewer panel's title-bar toggles and the title of the dock panel that
// hosts it: scene, frame, level, zoom and the markers, built from the
// application's current objects and the viewer's view.

#include "viewerfixture.h"

#include "commandcatalogue.h"
#include "commandmanager.h"
#include "drawingtool.h"
#include "guidetools.h"
#include "kravoscene.h"
#include "pane.h"
#include "tcolumnhandle.h"
#include "tenv.h"
#include "tframehandle.h"
#include "toolhandle.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshcell.h"
#include "txshlevel.h"
#include "txshlevelhandle.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"
#include "viewerpane.h"

#include <QAction>
#include <QActionGroup>

#include <memory>

namespace {

QAction *titleTestAction(const char *id) { return CommandManager::instance()->getAction(id); }

void setActionChecked(const char *id, bool checked) {
  if (QAction *action = titleTestAction(id)) action->setChecked(checked);
}

TXshLevel *titleTestLevel(int type, const std::wstring &name, int row, int column, int fid) {
  TApp *app         = TApp::instance();
  KravoScene *scene = app->getCurrentScene()->getScene();
  TXshLevel *level  = scene->createNewLevel(type, name);
  app->getCurrentXsheet()->getXsheet()->setCell(row, column,
                                                TXshCell(level, TFrameId(fid)));
  return level;
}

}  // namespace

class ViewerPanelTitleTest : public QObject {
  Q_OBJECT

  SceneViewerFixture f;
  std::unique_ptr<QWidget> m_owner;
  std::unique_ptr<QWidget> m_host;
  SceneViewerPanel *m_panel = nullptr;

  TApp *app() const { return TApp::instance(); }

  // Two panels with their title bars, as two viewer dock panels.
  struct TitledPanel {
    std::unique_ptr<QWidget> dock;
    TPanelTitleBar *titleBar = nullptr;
    SceneViewerPanel *panel  = nullptr;
  };
  TitledPanel makeTitledPanel() {
    TitledPanel p;
    p.dock.reset(new QWidget);
    p.titleBar = new TPanelTitleBar(p.dock.get());
    p.panel    = new SceneViewerPanel(p.dock.get());
    p.panel->initializeTitleBar(p.titleBar);
    return p;
  }
  TPanelTitleBarButton *buttonWithTip(TPanelTitleBar *bar, const QString &tip) {
    for (auto *button : bar->findChildren<TPanelTitleBarButton *>())
      if (button->toolTip() == tip) return button;
    return nullptr;
  }

private slots:
  void initTestCase() {
    f.initProgram();
    m_owner.reset(new QWidget());
    defineAllCommands(m_owner.get(), new QActionGroup(m_owner.get()));
    DrawingTools::initialize();
  }
  void init() {
    f.newScene();
    TEnv::IntVar("ShowSymmetryGuide", 0)    = 0;
    TEnv::IntVar("ShowPerspectiveGrids", 0) = 0;
    setActionChecked("MI_RasterizePli", false);
    setActionChecked("MI_ShowSymmetryGuide", false);
    setActionChecked("MI_ShowPerspectiveGrids", false);
    app()->getCurrentFrame()->setFrame(0);
    app()->getCurrentColumn()->setColumnIndex(0);
    app()->getCurrentLevel()->setLevel(nullptr);
    m_host.reset(new QWidget);
    m_panel = new SceneViewerPanel(m_host.get());
  }
  void cleanup() {
    m_host.reset();
    m_panel = nullptr;
  }
  void cleanupTestCase() {
    m_owner.reset();
    f.cleanupProgram();
  }

  // Each row sets up the current objects and the view, then reads the title.
  void title_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("expected");
    const QString rasterA = QString::fromStdWString(TFilePath(L"A").withFrame(TFrameId(5)).getWideString());
    QTest::newRow("saved dirty scene, raster cell")
        << "saved" << "Scene: shot*   ::   Frame: 5   ::   Level: " + rasterA + "  ::  Zoom : 100%";
    QTest::newRow("camera column: scene and frame only")
        << "camera column" << "Scene: Untitled   ::   Frame: 1";
    QTest::newRow("empty cell, flipped") << "empty flipped"
                                         << "Scene: Untitled   ::   Frame: 1  ::  Zoom : 100% (Flipped)";
    QTest::newRow("empty cell, zoomed twice") << "empty zoomed"
                                              << "Scene: Untitled   ::   Frame: 1  ::  Zoom : 200%";
    QTest::newRow("3D view: no zoom, no markers")
        << "3d" << "Scene: Untitled   ::   Frame: 1   ::   Level: " +
                       QString::fromStdWString(TFilePath(L"V").withFrame(TFrameId(1)).getWideString());
    QTest::newRow("level frames without a level") << "level none" << "  ::  Zoom : 100%";
    QTest::newRow("rasterized vector before flipped")
        << "vector rasterized flipped"
        << "Scene: Untitled   ::   Frame: 1   ::   Level: " +
               QString::fromStdWString(TFilePath(L"V").withFrame(TFrameId(1)).getWideString()) +
               "  ::  Zoom : 100% (Rasterized Vector View) (Flipped)";
    QTest::newRow("vector without rasterizing") << "vector"
        << "Scene: Untitled   ::   Frame: 1   ::   Level: " +
               QString::fromStdWString(TFilePath(L"V").withFrame(TFrameId(1)).getWideString()) +
               "  ::  Zoom : 100%";
    QTest::newRow("edited vector level, rasterized")
        << "level vector rasterized"
        << "Level: " + QString::fromStdWString(TFilePath(L"V").withFrame(TFrameId(3)).getWideString()) +
               "  ::  Zoom : 100% (Rasterized Vector View)";
  }
  void title() {
    QFETCH(QString, setup);
    QFETCH(QString, expected);
    SceneViewer *viewer = m_panel->getSceneViewer();
    if (setup == "saved") {
      f.m_scene->setScenePath(TFilePath(f.m_profile.filePath("scenes/shot.kravo").toStdWString()));
      titleTestLevel(OVL_XSHLEVEL, L"A", 4, 2, 5);
      app()->getCurrentScene()->setDirtyFlag(true);
      app()->getCurrentFrame()->setFrame(4);
      app()->getCurrentColumn()->setColumnIndex(2);
    } else if (setup == "camera column") {
      titleTestLevel(OVL_XSHLEVEL, L"A", 0, 0, 1);
      app()->getCurrentColumn()->setColumnIndex(-1);
      viewer->zoom(TPointD(0, 0), 2);
    } else if (setup == "empty flipped") {
      viewer->flipX();
    } else if (setup == "empty zoomed") {
      viewer->zoom(TPointD(0, 0), 2);
    } else if (setup == "3d") {
      titleTestLevel(PLI_XSHLEVEL, L"V", 0, 0, 1);
      setActionChecked("MI_RasterizePli", true);
      viewer->flipX();
      viewer->setReferenceMode(SceneViewer::CAMERA3D_REFERENCE);
    } else if (setup == "level none") {
      app()->getCurrentFrame()->setFid(TFrameId(1));
    } else if (setup.startsWith("vector")) {
      titleTestLevel(PLI_XSHLEVEL, L"V", 0, 0, 1);
      setActionChecked("MI_RasterizePli", setup.contains("rasterized"));
      if (setup.contains("flipped")) viewer->flipX();
    } else if (setup == "level vector rasterized") {
      app()->getCurrentLevel()->setLevel(titleTestLevel(PLI_XSHLEVEL, L"V", 0, 0, 3));
      app()->getCurrentFrame()->setFid(TFrameId(3));
      setActionChecked("MI_RasterizePli", true);
    }
    QCOMPARE(m_panel->makeWindowTitle(), expected);
    m_panel->changeWindowTitle();
    QCOMPARE(m_host->windowTitle(), expected);
  }

  void everyToggleInItsPlace_data() {
    QTest::addColumn<QString>("tip");
    QTest::addColumn<int>("x");
    QTest::newRow("symmetry") << "Show Symmetry Guide" << -311;
    QTest::newRow("perspective") << "Show Perspective Grids" << -290;
    QTest::newRow("safe area") << "Safe Area (Right Click to Select)" << -269;
    QTest::newRow("field guide") << "Grids and Overlays\nRight click to adjust." << -248;
    QTest::newRow("grids settings") << "Grids and Overlays Settings" << -227;
    QTest::newRow("camera stand") << "Camera Stand View" << -197;
    QTest::newRow("3D") << "3D View" << -176;
    QTest::newRow("camera") << "Camera View" << -155;
    QTest::newRow("transparency") << "Change camera view transparency." << -134;
    QTest::newRow("freeze") << "Freeze" << -104;
    QTest::newRow("preview") << "Preview" << -74;
    QTest::newRow("sub-camera preview") << "Sub-camera Preview" << -49;
  }
  void everyToggleInItsPlace() {
    QFETCH(QString, tip);
    QFETCH(int, x);
    TitledPanel p = makeTitledPanel();
    QCOMPARE(p.titleBar->buttons().size(), 12);
    TPanelTitleBarButton *button = buttonWithTip(p.titleBar, tip);
    QVERIFY(button);
    // Drawn from its icon, so it can be seen and clicked.
    QVERIFY(!button->size().isEmpty());
    bool placed = false;
    for (const auto &entry : p.titleBar->buttons())
      if (entry.second == button) placed = entry.first == QPoint(x, 0);
    QVERIFY(placed);
    // A second call adds nothing.
    p.panel->initializeTitleBar(p.titleBar);
    QCOMPARE(p.titleBar->buttons().size(), 12);
  }

  void viewModesAreExclusive() {
    TitledPanel p       = makeTitledPanel();
    SceneViewer *viewer = p.panel->getSceneViewer();
    auto *stand         = buttonWithTip(p.titleBar, "Camera Stand View");
    auto *view3d        = buttonWithTip(p.titleBar, "3D View");
    auto *camera        = buttonWithTip(p.titleBar, "Camera View");
    QVERIFY(stand->isPressed());
    viewer->setReferenceMode(SceneViewer::CAMERA_REFERENCE);
    QTest::mouseClick(stand, Qt::LeftButton);  // pressed already: nothing
    QCOMPARE(viewer->getReferenceMode(), int(SceneViewer::CAMERA_REFERENCE));
    QTest::mouseClick(view3d, Qt::LeftButton);
    QCOMPARE(viewer->getReferenceMode(), int(SceneViewer::CAMERA3D_REFERENCE));
    QVERIFY(view3d->isPressed());
    QVERIFY(!stand->isPressed());
    QVERIFY(!camera->isPressed());
  }

  // A click goes through the command: every panel's button, the setting and
  // the tool's guide follow.
  void symmetryGuideFollowsTheCommandInEveryPanel() {
    TitledPanel a = makeTitledPanel();
    TitledPanel b = makeTitledPanel();
    auto *tool    = dynamic_cast<SymmetryTool *>(TTool::getTool("T_Symmetry", ToolHandle::RasterImage));
    QVERIFY(tool);
    auto *buttonA = buttonWithTip(a.titleBar, "Show Symmetry Guide");
    auto *buttonB = buttonWithTip(b.titleBar, "Show Symmetry Guide");
    QVERIFY(!buttonA->isPressed());
    QTest::mouseClick(buttonA, Qt::LeftButton);
    QCOMPARE(int(TEnv::IntVar("ShowSymmetryGuide", 0)), 1);
    QVERIFY(tool->isGuideEnabled());
    QVERIFY(buttonA->isPressed());
    QVERIFY(buttonB->isPressed());
    QTest::mouseClick(buttonB, Qt::LeftButton);
    QCOMPARE(int(TEnv::IntVar("ShowSymmetryGuide", 0)), 0);
    QVERIFY(!tool->isGuideEnabled());
    QVERIFY(!buttonA->isPressed());
  }

  // A guide left on by the last run shows pressed, and the first click turns
  // it off rather than on again.
  void aGuideLeftOnTurnsOffAtTheFirstClick() {
    TEnv::IntVar("ShowSymmetryGuide", 0) = 1;
    TitledPanel p = makeTitledPanel();
    auto *button  = buttonWithTip(p.titleBar, "Show Symmetry Guide");
    QVERIFY(button->isPressed());
    QVERIFY(titleTestAction("MI_ShowSymmetryGuide")->isChecked());
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(int(TEnv::IntVar("ShowSymmetryGuide", 0)), 0);
    QVERIFY(!button->isPressed());
  }

  void toolSwitchTurnsItsGuideOnOnly() {
    TitledPanel p = makeTitledPanel();
    auto *tool    = dynamic_cast<PerspectiveTool *>(
        TTool::getTool("T_PerspectiveGrid", ToolHandle::RasterImage));
    QVERIFY(tool);
    auto *button = buttonWithTip(p.titleBar, "Show Perspective Grids");
    app()->getCurrentTool()->setTool("T_PerspectiveGrid");
    p.panel->onToolSwitched();
    QCOMPARE(int(TEnv::IntVar("ShowPerspectiveGrids", 0)), 1);
    QVERIFY(button->isPressed());
    QVERIFY(tool->isGuideEnabled());
    app()->getCurrentTool()->setTool("T_Brush");
    p.panel->onToolSwitched();
    QCOMPARE(int(TEnv::IntVar("ShowPerspectiveGrids", 0)), 1);
    QVERIFY(button->isPressed());
    // Already on: switching to it again leaves it on.
    app()->getCurrentTool()->setTool("T_PerspectiveGrid");
    p.panel->onToolSwitched();
    QCOMPARE(int(TEnv::IntVar("ShowPerspectiveGrids", 0)), 1);
    QVERIFY(!buttonWithTip(p.titleBar, "Show Symmetry Guide")->isPressed());
  }
};

QTEST_MAIN(ViewerPanelTitleTest)
#include "tst_viewerpanetitle.moc"
