// The locator window on a real display: its first show zooms in, showing
// makes it the active locator and hiding gives that up, its title names the
// zoom where a zoom means something, and it centres on the point it is fed.

#include "viewerfixture.h"

#include "locatorpopup.h"
#include "viewerzoomer.h"

#include "tframehandle.h"
#include "txshlevelhandle.h"
#include "txshsimplelevel.h"

#include <QSignalSpy>

#include <cmath>
#include <memory>

class TestLocator : public QObject {
  Q_OBJECT

  SceneViewerFixture f;

  static double scaleOf(SceneViewer *viewer) {
    return std::sqrt(std::abs(viewer->getViewMatrix().det()));
  }
  static bool showLocator(LocatorPopup *locator) {
    locator->show();
    return QTest::qWaitForWindowExposed(locator);
  }

private slots:
  void initTestCase() { f.initProgram(); }
  void init() { f.newScene(); }
  void cleanup() {
    TApp::instance()->getCurrentFrame()->setFrame(0);
    TApp::instance()->getCurrentLevel()->setLevel(nullptr);
  }
  void cleanupTestCase() { f.cleanupProgram(); }

  // The first show zooms in four steps; later shows do not zoom further.
  void firstShowZoomsInFourSteps() {
    // A plain viewer shown in the same size, then zoomed in four steps.
    SceneViewer *reference = f.openViewer(QSize(400, 400));
    QVERIFY(reference);
    const double fresh = scaleOf(reference);
    for (int i = 0; i < 4; ++i) reference->zoomQt(true, false);
    const double expected = scaleOf(reference);
    QVERIFY(expected > fresh);
    f.closeViewer();

    LocatorPopup locator;
    locator.resize(400, 400);
    QVERIFY(showLocator(&locator));
    QTRY_VERIFY(scaleOf(locator.viewer()) > fresh);
    QVERIFY2(std::abs(scaleOf(locator.viewer()) - expected) < 1e-9,
             qPrintable(QString("%1 %2 %3").arg(fresh).arg(expected).arg(scaleOf(locator.viewer()))));
    locator.hide();
    QVERIFY(showLocator(&locator));
    QVERIFY(std::abs(scaleOf(locator.viewer()) - expected) < 1e-9);
  }

  // The last shown is active; hiding the active one leaves none, hiding
  // another changes nothing; a destroyed active locator is not left behind.
  void activeLocator() {
    TApp *app = TApp::instance();
    QSignalSpy changed(app, &TApp::activeLocatorChanged);
    auto a = std::make_unique<LocatorPopup>();
    LocatorPopup b;
    QVERIFY(showLocator(a.get()));
    QCOMPARE(app->getActiveLocator(), a.get());
    QVERIFY(showLocator(&b));
    QCOMPARE(app->getActiveLocator(), &b);
    QCOMPARE(changed.count(), 2);
    a->hide();
    QCOMPARE(app->getActiveLocator(), &b);
    QCOMPARE(changed.count(), 2);
    b.hide();
    QCOMPARE(app->getActiveLocator(), nullptr);
    QCOMPARE(changed.count(), 3);
    QVERIFY(showLocator(a.get()));
    a.reset();
    QCOMPARE(app->getActiveLocator(), nullptr);
  }

  // The title follows frame and level switches only while the locator is
  // shown, however often it was shown and hidden.
  void titleFollowsTheHandlesWhileShown() {
    LocatorPopup locator;
    for (int round = 0; round < 3; ++round) {
      QVERIFY(showLocator(&locator));
      locator.hide();
    }
    locator.setWindowTitle("x");
    emit TApp::instance()->getCurrentFrame()->frameSwitched();
    QCOMPARE(locator.windowTitle(), QString("x"));
    QVERIFY(showLocator(&locator));
    locator.setWindowTitle("x");
    emit TApp::instance()->getCurrentFrame()->frameSwitched();
    QCOMPARE(locator.windowTitle(), QString("Locator"));
    locator.setWindowTitle("y");
    TXshLevelP level(new TXshSimpleLevel(L"A"));
    TApp::instance()->getCurrentLevel()->setLevel(level.getPointer());
    QCOMPARE(locator.windowTitle(), QString("Locator"));
    TApp::instance()->getCurrentLevel()->setLevel(nullptr);
  }

  // The zoom is in the title when a level is edited, with a preview, or in
  // actual-pixel view of a drawing level; not otherwise.
  void titleZoom_data() {
    QTest::addColumn<bool>("levelFrame");
    QTest::addColumn<bool>("hasLevel");
    QTest::addColumn<bool>("preview");
    QTest::addColumn<bool>("actualPixel");
    QTest::addColumn<bool>("zoomShown");
    QTest::newRow("scene, plain") << false << true << false << false << false;
    QTest::newRow("scene, preview") << false << false << true << false << true;
    QTest::newRow("scene, actual pixel") << false << true << false << true << true;
    QTest::newRow("scene, actual pixel, no level") << false << false << false << true << false;
    QTest::newRow("level, no level") << true << false << false << false << false;
    QTest::newRow("level") << true << true << false << false << true;
  }
  void titleZoom() {
    QFETCH(bool, levelFrame);
    QFETCH(bool, hasLevel);
    QFETCH(bool, preview);
    QFETCH(bool, actualPixel);
    QFETCH(bool, zoomShown);
    TApp *app = TApp::instance();
    Preferences::instance()->setValue(actualPixelViewOnSceneEditingMode, actualPixel, false);
    TXshLevelP level(new TXshSimpleLevel(L"A"));
    if (hasLevel) app->getCurrentLevel()->setLevel(level.getPointer());
    if (levelFrame)
      app->getCurrentFrame()->setFid(TFrameId(1));
    else
      app->getCurrentFrame()->setFrame(0);
    QCOMPARE(app->getCurrentFrame()->isEditingLevel(), levelFrame);
    LocatorPopup locator;
    locator.viewer()->m_previewMode = preview ? SceneViewer::FULL_PREVIEW : SceneViewer::NO_PREVIEW;
    locator.viewer()->setViewMatrix(TScale(1.5), SceneViewer::SCENE_VIEWMODE);
    locator.viewer()->setViewMatrix(TScale(1.5), SceneViewer::LEVEL_VIEWMODE);
    const int zoom = int(1.5 * 100 * locator.viewer()->getDpiFactor());
    QCOMPARE(locator.makeWindowTitle(),
             zoomShown ? QString("Locator  Zoom : %1%").arg(zoom) : QString("Locator"));
    locator.viewer()->m_previewMode = SceneViewer::NO_PREVIEW;
    Preferences::instance()->setValue(actualPixelViewOnSceneEditingMode, false, false);
    app->getCurrentLevel()->setLevel(nullptr);
  }

  // Centring keeps the diagonal, drops a rotation and puts the point in the
  // middle of both views.
  void followsAPoint() {
    LocatorPopup locator;
    SceneViewer *viewer = locator.viewer();
    viewer->setViewMatrix(TRotation(30) * TScale(2), SceneViewer::SCENE_VIEWMODE);
    const TAffine scene = viewer->getSceneMatrix();
    const TPointD pos(120, -45);
    locator.onChangeViewAff(pos);
    for (int mode : {SceneViewer::SCENE_VIEWMODE, SceneViewer::LEVEL_VIEWMODE}) {
      const TAffine &aff = viewer->m_viewAff[mode];
      QCOMPARE(aff.a11, scene.a11);
      QCOMPARE(aff.a22, scene.a22);
      QCOMPARE(aff.a12, 0.0);
      QCOMPARE(aff.a21, 0.0);
      const TPointD centre = aff * pos;
      QVERIFY(std::abs(centre.x) < 1e-9 && std::abs(centre.y) < 1e-9);
    }
  }

  // The locator's viewer has no full-screen host: the shortcut answers no.
  void noFullScreen() {
    LocatorPopup locator;
    QVERIFY(!qobject_cast<ImageUtils::FullScreenWidget *>(locator.viewer()->parentWidget()));
    ViewerZoomer zoomer(locator.viewer());
    QVERIFY(!zoomer.toggleFullScreen());
    QVERIFY(!locator.isFullScreen());
  }
};

QTEST_MAIN(TestLocator)
#include "tst_gl_locator.moc"
