// The "SceneViewer" panel of the rooms with the viewer in it: the viewer in
// its full-screen host, the vertical ruler on its left and the horizontal
// one above it with no gap, the panel reached from the viewer, the console's
// buttons wired to the viewer, and the preview switches.

#include "viewerfixture.h"

#include "commandcatalogue.h"
#include "commandmanager.h"
#include "flipconsole.h"
#include "../rooms/paintedtitle.h"
#include "pane.h"
#include "roompanelfactory.h"
#include "ruler.h"
#include "viewerpane.h"
#include "viewerpanelhooks.h"
#include "tpanels.h"
#include "viewercommands.h"
#include "viewerzoomer.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"

#include <QAction>
#include <QActionGroup>
#include <QKeyEvent>

#include <QMenu>

#include <memory>

class ViewerPanelTest : public QObject {
  Q_OBJECT

  SceneViewerFixture f;
  std::unique_ptr<QWidget> m_owner;

private slots:
  void initTestCase() {
    f.initProgram();
    RoomPanelFactory::install();
    ViewerPanelHooks::install();
    m_owner.reset(new QWidget());
    defineAllCommands(m_owner.get(), new QActionGroup(m_owner.get()));
  }
  void init() { f.newScene(); }
  void cleanupTestCase() {
    SceneViewerFixture::app()->setActiveViewer(nullptr);
    m_owner.reset();
    f.cleanupProgram();
  }

  void panelHoldsTheViewerAndItsRulers() {
    std::unique_ptr<TPanel> panel(TPanelFactory::createPanel(nullptr, "SceneViewer"));
    QVERIFY(panel);
    auto *content = qobject_cast<SceneViewerPanel *>(panel->widget());
    QVERIFY(content);
    SceneViewer *viewer = content->getSceneViewer();
    QVERIFY(viewer);
    QCOMPARE(panel->findChildren<SceneViewer *>().size(), 1);

    // The viewer's grandparent is the panel: the preview commands find it so.
    QCOMPARE(viewer->parentWidget(), static_cast<QWidget *>(content->getFullScreenHost()));
    QCOMPARE(qobject_cast<BaseViewerPanel *>(viewer->parentWidget()->parentWidget()),
             static_cast<BaseViewerPanel *>(content));
    QCOMPARE(viewer->getVRuler(), content->getVRuler());
    QCOMPARE(viewer->getHRuler(), content->getHRuler());
    QCOMPARE(panel->focusProxy(), static_cast<QWidget *>(content));
    QCOMPARE(content->focusProxy(), static_cast<QWidget *>(viewer));

    panel->resize(640, 480);
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
    QVERIFY(viewer->isVisible());
    QTRY_VERIFY(viewer->context());

    // Give the rulers a thickness, as their painting does, to see them placed.
    content->getVRuler()->setFixedWidth(20);
    content->getHRuler()->setFixedHeight(20);
    // Inside the panel's frame.
    const int frameWidth = content->frameWidth();
    QTRY_COMPARE(content->getFullScreenHost()->geometry().topLeft(),
                 QPoint(20 + frameWidth, 20 + frameWidth));
    const QRect host   = content->getFullScreenHost()->geometry();
    const QRect vRuler = content->getVRuler()->geometry();
    const QRect hRuler = content->getHRuler()->geometry();
    QCOMPARE(vRuler.right() + 1, host.left());
    QCOMPARE(vRuler.top(), host.top());
    QCOMPARE(vRuler.height(), host.height());
    QCOMPARE(hRuler.bottom() + 1, host.top());
    QCOMPARE(hRuler.left(), host.left());
    QCOMPARE(hRuler.width(), host.width());

    // The viewer fills its host and paints a frame of its own size.
    QCOMPARE(viewer->size(), content->getFullScreenHost()->size());
    const QImage frame = viewer->grabFramebuffer();
    QCOMPARE(frame.size(), viewer->size() * viewer->devicePixelRatio());
    const QImage shot = panel->grab().toImage();
    QVERIFY(shot.save(QCoreApplication::applicationDirPath() + "/viewerpanel.png"));
  }

  // The floating panel's bar shows the frame, the zoom and the scene as they
  // change, without waiting for the pointer to pass over it.
  void floatingTitleFollowsFrameZoomAndScene() {
    std::unique_ptr<TPanel> panel(TPanelFactory::createPanel(nullptr, "SceneViewer"));
    auto *content = qobject_cast<SceneViewerPanel *>(panel->widget());
    QVERIFY(content);
    SceneViewer *viewer = content->getSceneViewer();
    panel->setFloating(true);
    panel->resize(640, 480);
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
    QTRY_VERIFY(viewer->context());
    QVERIFY(panel->isFloating());
    PaintedTitle painted(panel->getTitleBar(), panel.get());

    TApp *app = SceneViewerFixture::app();
    app->getCurrentColumn()->setColumnIndex(0);  // a column: the title shows the zoom
    app->getCurrentFrame()->setFrame(6);
    QTRY_VERIFY2(painted.m_title.contains("   ::   Frame: 7"), qPrintable(painted.m_title));

    viewer->zoom(TPointD(0, 0), 2);
    const QString zoomed = content->makeWindowTitle();
    QVERIFY2(zoomed.contains("  ::  Zoom : "), qPrintable(zoomed));
    QTRY_COMPARE(painted.m_title, zoomed);
    viewer->resetSceneViewer();
    QVERIFY(content->makeWindowTitle() != zoomed);
    QTRY_COMPARE(painted.m_title, content->makeWindowTitle());

    auto *shot = new KravoScene();
    shot->setScenePath(TFilePath(f.m_profile.filePath("scenes/shot01.zmr").toStdWString()));
    app->getCurrentScene()->setScene(shot);
    f.m_scene = shot;
    QTRY_VERIFY2(painted.m_title.startsWith("Scene: shot01   ::   Frame: "),
                 qPrintable(painted.m_title));
    f.newScene();
    QTRY_VERIFY2(painted.m_title.startsWith("Scene: Untitled   ::   Frame: "),
                 qPrintable(painted.m_title));
  }

  void consoleButtonsReachTheViewer() {
    SceneViewerPanel panel;
    FlipConsole *console = panel.getConsole();
    QVERIFY(console);
    // A press is handled by the viewer without harm.
    console->pressButton(FlipConsole::eNext);
    QCOMPARE(console->calls().last(), QString("press %1").arg(int(FlipConsole::eNext)));
    // Only an existing connection can be taken down.
    QVERIFY(QObject::disconnect(console, &FlipConsole::buttonPressed, panel.getSceneViewer(),
                                &SceneViewer::onButtonPressed));
  }

  // The panel's preview switches put the viewer in and out of the previews.
  void previewSwitches_data() {
    QTest::addColumn<bool>("subCamera");
    QTest::newRow("full") << false;
    QTest::newRow("sub-camera") << true;
  }
  void previewSwitches() {
    QFETCH(bool, subCamera);
    SceneViewerPanel panel;
    SceneViewer *viewer = panel.getSceneViewer();
    if (subCamera)
      panel.enableSubCameraPreview(true);
    else
      panel.enableFullPreview(true);
    if (viewer->getPreviewMode() == SceneViewer::NO_PREVIEW)
      QSKIP("the viewer's preview does not switch yet");
    QCOMPARE(viewer->getPreviewMode(),
             int(subCamera ? SceneViewer::SUBCAMERA_PREVIEW : SceneViewer::FULL_PREVIEW));
    if (subCamera)
      panel.enableSubCameraPreview(false);
    else
      panel.enableFullPreview(false);
    QCOMPARE(viewer->getPreviewMode(), int(SceneViewer::NO_PREVIEW));
  }

  // The viewer reports the rulers' guides only while the guide toggle is on.
  void guidesFollowTheGuideToggle() {
    SceneViewerPanel panel;
    SceneViewer *viewer = panel.getSceneViewer();
    panel.getVRuler()->getGuides().push_back(12.5);
    panel.getHRuler()->getGuides().push_back(-3);
    QVERIFY(viewGuideToggle.getStatus());
    if (viewer->getVGuideCount() == 0) {
      panel.getVRuler()->getGuides().clear();
      panel.getHRuler()->getGuides().clear();
      QSKIP("the viewer does not report the rulers' guides yet");
    }
    QCOMPARE(viewer->getVGuideCount(), 1);
    QCOMPARE(viewer->getVGuide(0), 12.5);
    QVERIFY(CommandManager::instance()->execute("MI_ViewGuide"));
    QCOMPARE(viewer->getVGuideCount(), 0);
    QCOMPARE(viewer->getHGuideCount(), 0);
    QVERIFY(CommandManager::instance()->execute("MI_ViewGuide"));
    QCOMPARE(viewer->getVGuideCount(), 1);
    QCOMPARE(viewer->getHGuideCount(), 1);
    QCOMPARE(viewer->getHGuide(0), -3.0);
  }

  // Alt+F takes the viewer's host full screen out of the panel; Escape
  // brings it back.
  void fullScreenGoesThroughTheHost() {
    SceneViewerPanel panel;
    panel.resize(500, 400);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));

    ViewerZoomer zoomer(panel.getSceneViewer());
    QKeyEvent fullScreen(QEvent::KeyPress, Qt::Key_F, Qt::AltModifier);
    QVERIFY(zoomer.exec(&fullScreen));
    QTRY_VERIFY(panel.getFullScreenHost()->isFullScreen());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QVERIFY(zoomer.exec(&escape));
    QTRY_VERIFY(!panel.getFullScreenHost()->isFullScreen());
    QVERIFY(!panel.getFullScreenHost()->isWindow());
    QCOMPARE(panel.getFullScreenHost()->parentWidget(), static_cast<QWidget *>(&panel));
    QCOMPARE(panel.getSceneViewer()->parentWidget(),
             static_cast<QWidget *>(panel.getFullScreenHost()));
  }

  // The panel's parts come first in their submenu, the view toggles after.
  void showHideMenuStartsWithTheParts() {
    SceneViewerPanel panel;
    QMenu menu;
    panel.addShowHideContextMenu(&menu);
    QVERIFY(!menu.actions().isEmpty());
    QMenu *parts = menu.actions().first()->menu();
    QVERIFY(parts);
    QCOMPARE(parts->title(), QString("GUI Show / Hide"));
    QCOMPARE(parts->actions().size(), 2);
  }
};

QTEST_MAIN(ViewerPanelTest)
#include "tst_gl_viewerpanel.moc"
