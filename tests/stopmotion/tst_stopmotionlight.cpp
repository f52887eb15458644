// Screens as lights for a capture: which windows exist for how many screens,
// what each shows (colour, black or the scene frame), the windows never
// shown or whose screen is gone, and a webcam capture that waits for them.

#include "cellfixture.h"
#include "recordedwebcam.h"

#include "levelproperties.h"
#include "stage.h"
#include "stopmotion.h"
#include "stopmotionlight.h"
#include "tcamera.h"
#include "tframehandle.h"
#include "tiio.h"
#include "tstageobjecttree.h"
#include "txshcell.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"
#include "webcam.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWindow>

#include <opencv2/videoio.hpp>

#include <memory>

namespace {

QList<QRect> g_screens;

QList<QRect> screens(const QList<QSize> &sizes) {
  QList<QRect> list;
  int x = 0;
  for (const QSize &size : sizes) {
    list << QRect(QPoint(x, 0), size);
    x += size.width();
  }
  return list;
}

QImage labelImage(QLabel *label) { return label->pixmap(Qt::ReturnByValue).toImage(); }

}  // namespace

class TestStopMotionLight : public QObject {
  Q_OBJECT
  CellFixture f;
  QTemporaryDir m_dir;

  static StopMotion *sm() { return StopMotion::instance(); }

  // A camera of 32 x 18 pixels and, at row 0, a red frame of 16 x 8 pixels
  // in its middle: the rest of the camera shows nothing.
  void redFrameAtRowZero() {
    TXsheet *xsh    = f.xsh();
    TCamera *camera = xsh->getStageObjectTree()->getCurrentCamera();
    camera->setSize(TDimensionD(32 / Stage::inch, 18 / Stage::inch));
    camera->setRes(TDimension(32, 18));
    TXshSimpleLevel *sl = f.m_scene->createNewLevel(OVL_XSHLEVEL, L"R")->getSimpleLevel();
    sl->getProperties()->setDpiPolicy(LevelOptions::DP_CustomDpi);
    sl->getProperties()->setDpi(Stage::inch);
    TRaster32P red(16, 8);
    red->fill(TPixel32(255, 0, 0));
    TRasterImageP image(new TRasterImage(red));
    image->setDpi(Stage::inch, Stage::inch);
    sl->setFrame(TFrameId(1), image);
    xsh->setCell(0, 0, TXshCell(sl, TFrameId(1)));
  }

private slots:
  void initTestCase() {
    qRegisterMetaType<TPixel32>();
    f.initProgram();
    Tiio::defineStd();
    QVERIFY(m_dir.isValid());
    StopMotionLight::setScreenLister([] { return g_screens; });
  }
  void cleanupTestCase() {
    sm()->disconnectAllCameras();
    StopMotionLight::setScreenLister(StopMotionLight::ScreenLister());
    Webcam::setCaptureOpener(Webcam::CaptureOpener());
    f.cleanupProgram();
  }
  void init() {
    TEnv::IntVar blackCapture("StopMotionBlackCapture", 0);
    blackCapture = 0;
    g_screens    = screens({QSize(160, 90), QSize(160, 90)});
    f.newScene();
    sm()->toggleInterval(false);
  }

  void windowsFollowTheScreens_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("windows");
    QTest::newRow("one screen") << 1 << 1;
    QTest::newRow("two screens") << 2 << 2;
    QTest::newRow("four screens: three lights") << 4 << 3;
  }
  void windowsFollowTheScreens() {
    QFETCH(int, count);
    QFETCH(int, windows);
    QList<QSize> sizes;
    for (int i = 0; i < count; ++i) sizes << QSize(100 + 10 * i, 50);
    g_screens = screens(sizes);
    StopMotionLight light;
    QCOMPARE(light.m_screenCount, count);
    QCOMPARE(int(light.m_screenSizes.size()), count);
    QCOMPARE(light.m_screensSameSizes, count == 1);
    for (int n = 1; n <= 3; ++n) QCOMPARE(light.window(n) != nullptr, n <= windows);

    // Every screen that has a window is covered.
    light.setBlackCapture(true);
    light.showOverlays();
    for (int n = 1; n <= windows; ++n) QVERIFY(light.window(n)->isVisible());
    QVERIFY(light.m_overlaysReady);
    light.hideOverlays();
    for (int n = 1; n <= windows; ++n) QVERIFY(!light.window(n)->isVisible());
    QVERIFY(!light.m_overlaysReady);
    light.setBlackCapture(false);
  }

  void settersSignalAndBlackCapturePersists() {
    StopMotionLight light;
    QVERIFY(!light.useOverlays());
    QSignalSpy black(&light, &StopMotionLight::blackCaptureSignal);
    QSignalSpy color(&light, &StopMotionLight::screen2ColorChanged);
    QSignalSpy overlay(&light, &StopMotionLight::screen3OverlayChanged);
    light.setBlackCapture(true);
    light.setBlackCapture(true);
    QCOMPARE(black.count(), 2);  // also when nothing changed
    QCOMPARE(int(TEnv::IntVar("StopMotionBlackCapture")), 1);
    QVERIFY(light.useOverlays());
    // A new one starts from the stored setting.
    QVERIFY(StopMotionLight().getBlackCapture());
    light.setScreen2Color(TPixel32(1, 2, 3));
    QCOMPARE(color.count(), 1);
    QCOMPARE(color.at(0).at(0).value<TPixel32>(), TPixel32(1, 2, 3));
    light.setScreen3UseOverlay(false);
    QCOMPARE(overlay.count(), 1);
    light.setBlackCapture(false);
    QCOMPARE(int(TEnv::IntVar("StopMotionBlackCapture")), 0);
    QVERIFY(!light.useOverlays());
  }

  void colours_data() {
    QTest::addColumn<bool>("black");
    QTest::addColumn<QString>("sheet1");
    QTest::addColumn<QString>("sheet2");
    QTest::addColumn<bool>("shown1");
    QTest::newRow("screen 2 in its colour") << false << "background-color: rgb(0,0,0);"
                                            << "background-color: rgb(255,128,0);" << false;
    QTest::newRow("black capture") << true << "background-color: rgb(0,0,0);"
                                   << "background-color: rgb(0,0,0);" << true;
  }
  void colours() {
    QFETCH(bool, black);
    QFETCH(QString, sheet1);
    QFETCH(QString, sheet2);
    QFETCH(bool, shown1);
    redFrameAtRowZero();
    StopMotionLight light;
    light.setScreen1Color(TPixel32(10, 20, 30));
    light.setScreen2Color(TPixel32(255, 128, 0));
    light.setScreen2UseOverlay(true);
    light.setShowSceneOn1(true);
    light.setBlackCapture(black);
    light.showOverlays();
    if (!black) sheet1 = "background-color: rgb(10,20,30);";
    QCOMPARE(light.m_fullScreen1->styleSheet(), sheet1);
    QCOMPARE(light.m_fullScreen2->styleSheet(), sheet2);
    QCOMPARE(light.m_fullScreen1->isVisible(), shown1);
    QVERIFY(light.m_fullScreen2->isVisible());
    // Black covers the scene too.
    QVERIFY(labelImage(light.m_label1).isNull());
    light.hideOverlays();
    light.setBlackCapture(false);
  }

  void timeLapseShowsNothing() {
    StopMotionLight light;
    light.setScreen1UseOverlay(true);
    sm()->toggleInterval(true);
    light.showOverlays();
    sm()->toggleInterval(false);
    QVERIFY(!light.m_fullScreen1->isVisible());
    QVERIFY(!light.m_shown);
    QVERIFY(light.m_overlaysReady);
  }

  // The options may change between showing and hiding (the panel's light
  // test): a window that was never shown stays hidden and gets no native
  // window just to be closed, and one shown goes whatever its option says.
  void hidingSkipsWindowsNotShown() {
    StopMotionLight light;
    light.setScreen1UseOverlay(true);
    light.showOverlays();
    QVERIFY(light.m_fullScreen1->isVisible());
    light.setScreen1UseOverlay(false);
    light.setScreen2UseOverlay(true);
    int shows = 0;
    class ShowCounter : public QObject {
    public:
      int *m_count;
      explicit ShowCounter(int *count) : m_count(count) {}
      bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Show) ++*m_count;
        return false;
      }
    } counter(&shows);
    light.m_fullScreen2->installEventFilter(&counter);
    light.hideOverlays();
    QVERIFY(!light.m_fullScreen1->isVisible());
    QVERIFY(!light.m_fullScreen2->isVisible());
    QCOMPARE(shows, 0);
    QVERIFY(!light.m_fullScreen2->windowHandle());
  }

  // A screen unplugged after start: its window is not shown anywhere.
  void aScreenGoneIsSkipped() {
    g_screens = screens({QSize(160, 90), QSize(160, 90), QSize(160, 90)});
    StopMotionLight light;
    QVERIFY(light.m_fullScreen3);
    g_screens = screens({QSize(160, 90)});
    light.setBlackCapture(true);
    light.showOverlays();
    QVERIFY(light.m_fullScreen1->isVisible());
    QVERIFY(!light.m_fullScreen2->isVisible());
    QVERIFY(!light.m_fullScreen3->isVisible());
    light.hideOverlays();
    light.setBlackCapture(false);
  }

  void sceneImage_data() {
    QTest::addColumn<QSize>("second");
    QTest::addColumn<bool>("sameImage");
    QTest::newRow("equal screens: one render") << QSize(160, 90) << true;
    QTest::newRow("different screens: a render each") << QSize(320, 180) << false;
  }
  void sceneImage() {
    QFETCH(QSize, second);
    QFETCH(bool, sameImage);
    redFrameAtRowZero();
    g_screens = screens({QSize(160, 90), second});
    StopMotionLight light;
    light.setScreen1UseOverlay(true);
    light.setScreen2UseOverlay(true);
    light.setShowSceneOn1(true);
    light.setShowSceneOn2(true);
    f.app()->getCurrentFrame()->setFrame(-1);  // no current frame: row 0
    light.showOverlays();
    const QPixmap one = light.m_label1->pixmap(Qt::ReturnByValue);
    const QPixmap two = light.m_label2->pixmap(Qt::ReturnByValue);
    QVERIFY(!one.isNull() && !two.isNull());
    QCOMPARE(one.cacheKey() == two.cacheKey(), sameImage);
    QCOMPARE(two.size(), second);
    // The camera fills the screen: the red frame in the middle, white
    // where the scene shows nothing.
    const QImage picture = one.toImage();
    QCOMPARE(picture.size(), QSize(160, 90));
    QCOMPARE(QColor(picture.pixel(80, 45)), QColor(255, 0, 0));
    QCOMPARE(QColor(picture.pixel(5, 5)), QColor(Qt::white));
    QCOMPARE(QColor(picture.pixel(80, 5)), QColor(Qt::white));
    QCOMPARE(light.m_pixmapFrame, -1);  // not kept for the next capture
    picture.save(m_dir.filePath("scene-light.png"));
    light.hideOverlays();

    // An empty row shows only the colour.
    f.app()->getCurrentFrame()->setFrame(5);
    light.showOverlays();
    QVERIFY(labelImage(light.m_label1).isNull());
    light.hideOverlays();
  }

  // A webcam capture with a light on is taken once the light shows, half
  // a second later, and the screens go dark again after the import.
  void webcamCaptureWaitsForTheLights() {
    const QString video = m_dir.filePath("camera.avi");
    QVERIFY(recordedwebcam::writeVideo(video, cv::Scalar(40, 90, 160), 10));
    recordedwebcam::useVideo(video);
    const QString saveIn = m_dir.filePath("shots");
    QVERIFY(QDir().mkpath(saveIn));
    sm()->setReviewTimeDSec(0);
    sm()->setFilePath(saveIn);
    sm()->setFileType("jpg");
    sm()->changeCameras(0, Web, 0);
    QVERIFY(sm()->toggleLiveView());
    sm()->m_timer->stop();
    sm()->onTimeout();
    sm()->updateLevelNameAndFrame(L"W");

    StopMotionLight *light = sm()->m_light;
    light->setScreen1UseOverlay(true);
    QSignalSpy complete(sm(), &StopMotion::captureComplete);
    sm()->captureImage();
    QVERIFY(light->m_fullScreen1->isVisible());
    QVERIFY(!QFile::exists(saveIn + "/W.0001.jpg"));
    QCOMPARE(complete.count(), 0);
    QTRY_COMPARE(complete.count(), 1);
    QVERIFY2(QFile::exists(saveIn + "/W.0001.jpg"), qPrintable(f.messages().join("|")));
    QVERIFY(!light->m_fullScreen1->isVisible());

    // A test shot waits the same way.
    sm()->takeTestShot();
    QVERIFY(light->m_fullScreen1->isVisible());
    QTRY_COMPARE(complete.count(), 2);
    QVERIFY(QFile::exists(saveIn + "/W_Tests/W+0.jpg"));
    QVERIFY(!light->m_fullScreen1->isVisible());
    light->setScreen1UseOverlay(false);
    sm()->toggleLiveView();
  }
};

QTEST_MAIN(TestStopMotionLight)
#include "tst_stopmotionlight.moc"
