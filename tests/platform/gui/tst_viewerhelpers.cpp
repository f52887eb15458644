// What the scene viewer takes from the GUI library besides GL: the zoom
// ladder, keyboard zoom dispatch, the full-screen host, SVG pictures as
// rasters, the calibrator that is never valid and the display-list spaces.

#include "commandmanager.h"
#include "fullscreenwidget.h"
#include "iconutils.h"
#include "imageconvert.h"
#include "imageutils.h"
#include "lutcalibrator.h"
#include "rkaction.h"
#include "shortcutzoomer.h"
#include "tenv.h"
#include "tgldisplaylistsmanager.h"

#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

#include <cmath>
#include <vector>

namespace {

// Records which action ran; full screen answers as a host would.
class RecordingZoomer final : public ImageUtils::ShortcutZoomer {
public:
  explicit RecordingZoomer(QWidget *widget) : ShortcutZoomer(widget) {}
  QString last;
  bool fullScreen = false;

  bool zoom(bool zoomin, bool resetView) override {
    last = resetView ? "reset view" : zoomin ? "zoom in" : "zoom out";
    return true;
  }
  bool fit() override { return note("fit"); }
  bool setActualPixelSize() override { return note("actual size"); }
  bool setFlipX() override { return note("flip x"); }
  bool setFlipY() override { return note("flip y"); }
  bool resetZoom() override { return note("reset zoom"); }
  bool resetRotation() override { return note("reset rotation"); }
  // Position reset is not overridden: the base answers "not handled".
  bool toggleFullScreen(bool quit) override {
    if (quit && !fullScreen) return false;
    fullScreen = !fullScreen;
    return note(quit ? "quit full screen" : "toggle full screen");
  }

private:
  bool note(const char *what) {
    last = what;
    return true;
  }
};

class CountingProxy final : public TGLDisplayListsProxy {
public:
  explicit CountingProxy(int *alive) : m_alive(alive) { ++*m_alive; }
  ~CountingProxy() override { --*m_alive; }
  void makeCurrent() override {}
  void doneCurrent() override {}

private:
  int *m_alive;
};

}  // namespace

class ViewerHelpersTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_profile;
  QObject m_owner;

private slots:
  void initTestCase() {
    QVERIFY(m_profile.isValid());
    TEnv::setProfileDir(m_profile.path());
    // The catalogue's zoom commands, with shortcuts of the test's own.
    const char *shortcuts[][2] = {{"T_Zoomin", "+"},          {"T_Zoomout", "-"},
                                  {"T_ViewReset", "0"},       {"T_ZoomFit", "Alt+9"},
                                  {"T_ActualPixelSize", "N"}, {"T_FlipX", "Shift+H"},
                                  {"T_FlipY", "Shift+V"},     {"T_ZoomReset", "Alt+0"},
                                  {"T_RotateReset", "Ctrl+R"}, {"T_PositionReset", "Alt+P"},
                                  {"T_ShowHideFullScreen", "Alt+F"}};
    for (const auto &entry : shortcuts) {
      QAction *action = new RkAction(QString::fromLatin1(entry[0]), &m_owner);
      CommandManager::instance()->define(entry[0], RightClickMenuCommandType, entry[1], action);
    }
  }

  // One rung up then one down lands where it started, across the whole ladder.
  void zoomLadder_data() {
    QTest::addColumn<double>("from");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<double>("to");
    QTest::newRow("1 in") << 1.0 << true << 1.5;
    QTest::newRow("1 out") << 1.0 << false << 1.0 / 1.5;
    QTest::newRow("2 in") << 2.0 << true << 3.0;
    QTest::newRow("3 out") << 3.0 << false << 2.0;
    QTest::newRow("between rungs in") << 2.5 << true << 3.0;
    QTest::newRow("between rungs out") << 2.5 << false << 2.0;
    QTest::newRow("rung with rounding noise") << 2.0 * (1 + 1e-9) << true << 3.0;
    QTest::newRow("rung with rounding noise out") << 2.0 * (1 - 1e-9) << false << 1.5;
    QTest::newRow("half out") << 0.5 << false << 1.0 / 3;
    QTest::newRow("top stays") << 1024.0 << true << 1024.0;
    QTest::newRow("bottom stays") << 1.0 / 1024 << false << 1.0 / 1024;
    QTest::newRow("past the top comes down") << 5000.0 << false << 1024.0;
    QTest::newRow("zero") << 0.0 << true << 1.0;
    QTest::newRow("negative") << -2.0 << false << 1.0;
    QTest::newRow("not a number") << std::nan("") << true << 1.0;
  }
  void zoomLadder() {
    QFETCH(double, from);
    QFETCH(bool, forward);
    QFETCH(double, to);
    QCOMPARE(ImageUtils::getQuantizedZoomFactor(from, forward), to);
  }

  void zoomLadderRoundTrips() {
    std::vector<double> rungs{1.0 / 1024};
    for (double z = rungs.back(); z < 1024;) {
      const double next = ImageUtils::getQuantizedZoomFactor(z, true);
      QVERIFY2(next > z, qPrintable(QString::number(z)));
      QCOMPARE(ImageUtils::getQuantizedZoomFactor(next, false), z);
      rungs.push_back(z = next);
    }
    QCOMPARE(rungs.size(), size_t(41));
  }

  void shortcutDispatch_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("handled");
    QTest::addColumn<QString>("action");
    QTest::newRow("plus") << int(Qt::Key_Plus) << 0 << true << "zoom in";
    QTest::newRow("keypad minus") << int(Qt::Key_Minus) << int(Qt::KeypadModifier) << true
                                  << "zoom out";
    QTest::newRow("view reset") << int(Qt::Key_0) << 0 << true << "reset view";
    QTest::newRow("fit") << int(Qt::Key_9) << int(Qt::AltModifier) << true << "fit";
    QTest::newRow("actual size") << int(Qt::Key_N) << 0 << true << "actual size";
    QTest::newRow("flip x") << int(Qt::Key_H) << int(Qt::ShiftModifier) << true << "flip x";
    QTest::newRow("flip y") << int(Qt::Key_V) << int(Qt::ShiftModifier) << true << "flip y";
    QTest::newRow("zoom reset") << int(Qt::Key_0) << int(Qt::AltModifier) << true
                                << "reset zoom";
    QTest::newRow("rotation reset") << int(Qt::Key_R) << int(Qt::ControlModifier) << true
                                    << "reset rotation";
    QTest::newRow("position reset left to the base")
        << int(Qt::Key_P) << int(Qt::AltModifier) << false << "";
    QTest::newRow("modifier must match") << int(Qt::Key_H) << 0 << false << "";
    QTest::newRow("other key") << int(Qt::Key_Q) << 0 << false << "";
    QTest::newRow("escape, not full screen") << int(Qt::Key_Escape) << 0 << false << "";
    QTest::newRow("full screen") << int(Qt::Key_F) << int(Qt::AltModifier) << true
                                 << "toggle full screen";
  }
  void shortcutDispatch() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, handled);
    QFETCH(QString, action);
    QWidget widget;
    RecordingZoomer zoomer(&widget);
    QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(zoomer.exec(&event), handled);
    QCOMPARE(zoomer.last, action);
    QVERIFY(!zoomer.exec(nullptr));
  }

  void escapeLeavesFullScreen() {
    RecordingZoomer zoomer(nullptr);
    zoomer.fullScreen = true;
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QVERIFY(zoomer.exec(&escape));
    QCOMPARE(zoomer.last, QString("quit full screen"));
    QVERIFY(!zoomer.fullScreen);
    QVERIFY(!zoomer.exec(&escape));
  }

  // The host goes full screen out of its panel and comes back into it.
  void fullScreenHost() {
    QWidget panel;
    panel.resize(400, 300);
    auto *layout = new QVBoxLayout(&panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *host = new ImageUtils::FullScreenWidget(&panel);
    layout->addWidget(host);
    auto *viewer = new QWidget;
    viewer->setObjectName("viewer");
    QVERIFY(!host->setWidget(viewer));
    QCOMPARE(viewer->parentWidget(), host);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));

    QVERIFY(!host->toggleFullScreen(true));  // not full screen: nothing to quit
    QVERIFY(!host->isWindow());
    QVERIFY(host->toggleFullScreen());
    QVERIFY(host->isWindow());
    QTRY_VERIFY(host->isFullScreen());
    QCOMPARE(host->parentWidget(), &panel);

    QVERIFY(host->toggleFullScreen(true));
    QVERIFY(!host->isWindow());
    QVERIFY(!host->isFullScreen());
    QVERIFY(host->isVisible());
    QTRY_COMPARE(host->geometry(), panel.rect());
    QCOMPARE(viewer->geometry(), host->rect());

    QWidget *other = new QWidget;
    QCOMPARE(host->setWidget(other), viewer);
    QVERIFY(!viewer->parentWidget());
    delete viewer;
  }

  // An SVG drawn at its own size becomes a raster as the viewer's 3D icons
  // need it: premultiplied, the picture's top at the raster's top rows.
  void svgIntoRaster() {
    QTemporaryDir dir;
    const QString path = dir.filePath("handle.svg");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<svg xmlns='http://www.w3.org/2000/svg' width='4' height='6'>"
               "<rect x='0' y='0' width='4' height='2' fill='#ff0000' fill-opacity='0.5'/>"
               "</svg>");
    file.close();
    const QPixmap pixmap = svgToPixmap(path, QSize(), Qt::IgnoreAspectRatio, Qt::transparent);
    QCOMPARE(pixmap.size(), QSize(4, 6));
    TRaster32P raster = rasterFromQPixmap(pixmap);
    QVERIFY(raster);
    QCOMPARE(raster->getSize(), TDimension(4, 6));
    const TPixel32 top = raster->pixels(5)[1], bottom = raster->pixels(0)[1];
    QVERIFY(qAbs(int(top.m) - 128) <= 1);
    QVERIFY(qAbs(int(top.r) - int(top.m)) <= 1);  // premultiplied
    QCOMPARE(int(top.g), 0);
    QCOMPARE(int(bottom.m), 0);
    TRaster32P straight = rasterFromQPixmap(pixmap, false, false);
    QCOMPARE(int(straight->pixels(0)[1].r), 255);
    QVERIFY(!rasterFromQPixmap(QPixmap()));
  }

  void calibratorNeverValid() {
    LutCalibrator calibrator;
    QVERIFY(!calibrator.isValid());
    calibrator.initialize();
    QVERIFY(calibrator.isInitialized());
    QVERIFY(!calibrator.isValid());
    calibrator.onEndDraw(nullptr);
    calibrator.cleanup();
    QVERIFY(!calibrator.isInitialized());
  }

  // Spaces live while a context is in them; a context is in one space.
  void displayListSpaces() {
    TGLDisplayListsManager *manager = TGLDisplayListsManager::instance();
    int alive = 0;
    int a = 1, b = 2, c = 3;  // stand-ins for context addresses
    const int shared = manager->storeProxy(new CountingProxy(&alive));
    const int own    = manager->storeProxy(new CountingProxy(&alive));
    QVERIFY(shared != own);
    QCOMPARE(alive, 2);
    QVERIFY(!manager->attachContext(shared, nullptr));
    QVERIFY(!manager->attachContext(own + 100, &a));
    QVERIFY(manager->attachContext(shared, &a));
    QVERIFY(manager->attachContext(shared, &b));
    QVERIFY(manager->attachContext(shared, &b));  // again: still one
    QVERIFY(manager->attachContext(own, &c));
    QCOMPARE(manager->contextCount(shared), 2);
    QCOMPARE(manager->displayListsSpaceId(&b), shared);
    QVERIFY(manager->dlProxy(shared));

    manager->releaseContext(&a);
    QCOMPARE(manager->displayListsSpaceId(&a), -1);
    QVERIFY(manager->hasSpace(shared));
    // Moving the last context elsewhere ends its space.
    QVERIFY(manager->attachContext(own, &b));
    QVERIFY(!manager->hasSpace(shared));
    QVERIFY(!manager->dlProxy(shared));
    QCOMPARE(alive, 1);
    QVERIFY(!manager->attachContext(shared, &a));  // an ended space takes none

    manager->releaseContext(&b);
    manager->releaseContext(&b);  // unknown now: ignored
    QCOMPARE(manager->contextCount(own), 1);
    manager->releaseContext(&c);
    QVERIFY(!manager->hasSpace(own));
    QCOMPARE(alive, 0);
    const int next = manager->storeProxy(new CountingProxy(&alive));
    QVERIFY(next != shared && next != own);  // ids are never reused
    QVERIFY(manager->attachContext(next, &a));
    manager->releaseContext(&a);
    QCOMPARE(alive, 0);
  }
};

QTEST_MAIN(ViewerHelpersTest)
#include "tst_viewerhelpers.moc"
