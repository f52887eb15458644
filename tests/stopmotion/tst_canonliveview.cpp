// Canon live view against the simulated kit: starting and ending it, the
// frames and their zoom rectangle, the focus-check window, zoom and point
// picking, the focus steps, and a tick that falls due while a frame is
// decoded.

#include "cellfixture.h"

#include "canon.h"
#include "edsdksimulation.h"
#include "stopmotion.h"

#include <QBuffer>
#include <QImage>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTimer>

class TestCanonLiveView : public QObject {
  Q_OBJECT
  CellFixture f;
  EdsSimCamera *m_sim = nullptr;

  Canon *canon() const { return Canon::instance(); }
  StopMotion *sm() const { return StopMotion::instance(); }
  QStringList calls() const {
    QStringList list;
    for (const std::string &call : m_sim->calls) list << QString::fromStdString(call);
    return list;
  }

  static std::string jpeg(int w, int h, QColor color) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 90);
    return bytes.toStdString();
  }

  // A camera in session with live view on, the tick and the pump by hand.
  void startLiveView() {
    m_sim = EdsSimulation::addCamera("Canon EOS 5D");
    m_sim->setUInt(kEdsPropID_Evf_OutputDevice, 1);
    sm()->changeCameras(1, CanonDSLR, 0);
    canon()->m_eventTimer->stop();
    QVERIFY(sm()->toggleLiveView());
    sm()->m_timer->stop();
    m_sim->calls.clear();
  }

private slots:
  void initTestCase() {
    f.initProgram();
    StopMotion::instance();
  }
  void cleanupTestCase() { f.cleanupProgram(); }
  void init() {
    f.newScene();
    RkGui::ScriptedAnswers::clear();
  }
  void cleanup() {
    if (sm()->m_liveViewStatus > 0) sm()->toggleLiveView();
    sm()->disconnectAllCameras();
    canon()->closeAll();
    canon()->m_sessionOpen = canon()->m_zooming = canon()->m_pickLiveViewZoom = false;
    canon()->m_liveViewZoom          = 1;
    canon()->m_zoomRect              = TRect(0, 0, 0, 0);
    canon()->m_zoomRectDimensions    = TPoint(0, 0);
    canon()->m_liveViewZoomPickPoint = TPointD(0, 0);
    canon()->m_proxyImageDimensions  = TDimension(0, 0);
    QCOMPARE(EdsSimulation::liveObjects(), 0);
    QCOMPARE(EdsSimulation::badReleases(), 0);
    EdsSimulation::reset();
    m_sim = nullptr;
  }

  void liveViewFrames() {
    startLiveView();
    QCOMPARE(sm()->m_liveViewStatus, int(StopMotion::LiveViewStarting));
    // No frame yet: nothing shown, and the camera has not said it is on.
    QVERIFY(!canon()->downloadEVFData());
    sm()->onTimeout();
    QVERIFY(!sm()->m_hasLiveViewImage);
    canon()->onTimeout();
    QCOMPARE(sm()->m_liveViewStatus, int(StopMotion::LiveViewOpen));

    m_sim->evfJpeg = jpeg(64, 48, Qt::blue);
    QSignalSpy dimensions(sm(), &StopMotion::newDimensions);
    sm()->onTimeout();
    QVERIFY(sm()->m_hasLiveViewImage);
    QCOMPARE(sm()->m_liveViewImage->getLx(), 64);
    QCOMPARE(dimensions.count(), 1);
    QCOMPARE(canon()->m_fullImageDimensions, TDimension(6000, 4000));
    QCOMPARE(canon()->m_zoomRectDimensions, TPoint(1200, 800));
    QCOMPARE(canon()->getcanonImage().cols, 64);

    // A frame that does not decode clears the picture.
    m_sim->evfJpeg = "\xff\xd8\xff broken";
    sm()->onTimeout();
    QVERIFY(!sm()->m_hasLiveViewImage);
    QVERIFY(!sm()->m_liveViewImage);

    QVERIFY(!sm()->toggleLiveView());
    QCOMPARE(calls().last(), QString("set 0x500 0x1"));
    QCOMPARE(sm()->m_liveViewStatus, int(StopMotion::LiveViewClosed));
  }

  void liveViewThatCannotStart() {
    m_sim = EdsSimulation::addCamera("Canon EOS 5D");  // no output device to read
    sm()->changeCameras(1, CanonDSLR, 0);
    QVERIFY(!sm()->toggleLiveView());
    QCOMPARE(f.messages(), QStringList{"Unable to start Live View."});
    QCOMPARE(sm()->m_liveViewStatus, int(StopMotion::LiveViewClosed));
    sm()->disconnectAllCameras();
    QCOMPARE(canon()->startLiveView(), EdsError(EDS_ERR_DEVICE_NOT_FOUND));
  }

  // The camera's zoom rectangle is taken from its frames unless it is as
  // large as a whole sensor.
  void zoomRectangleFromTheFrames_data() {
    QTest::addColumn<QSize>("reported");
    QTest::addColumn<QPoint>("kept");
    QTest::newRow("a fifth") << QSize(1200, 800) << QPoint(1200, 800);
    QTest::newRow("4999 wide") << QSize(4999, 800) << QPoint(4999, 800);
    QTest::newRow("5000 wide") << QSize(5000, 800) << QPoint(0, 0);
    QTest::newRow("5000 high") << QSize(1200, 5000) << QPoint(0, 0);
  }
  void zoomRectangleFromTheFrames() {
    QFETCH(QSize, reported);
    QFETCH(QPoint, kept);
    startLiveView();
    m_sim->evfJpeg         = jpeg(64, 48, Qt::gray);
    m_sim->evfZoomRectSize = {reported.width(), reported.height()};
    canon()->m_proxyImageDimensions = TDimension(1920, 1280);
    QVERIFY(canon()->downloadEVFData());
    QCOMPARE(QPoint(canon()->m_zoomRectDimensions.x, canon()->m_zoomRectDimensions.y), kept);
    if (kept.isNull()) QCOMPARE(canon()->m_zoomRect, TRect(0, 0, 0, 0));
    else QCOMPARE(canon()->m_finalZoomPoint, TPoint(3000 - kept.x() / 2, 2000 - kept.y() / 2));
  }

  // The window on a 6000 x 4000 sensor shown at a 1920 x 1280 proxy: a fifth
  // of the picture around the pick, kept inside it.
  void focusCheckWindow_data() {
    QTest::addColumn<QPointF>("pick");
    QTest::addColumn<QPoint>("corner");
    QTest::addColumn<QPointF>("pickAfter");
    QTest::newRow("centre") << QPointF(0, 0) << QPoint(2400, 1600) << QPointF(0, 0);
    QTest::newRow("far top-left") << QPointF(-1e5, 1e5) << QPoint(0, 0) << QPointF(-768, 512);
    QTest::newRow("far bottom-right") << QPointF(1e5, -1e5) << QPoint(4800, 3200)
                                      << QPointF(768, -512);
    QTest::newRow("inside") << QPointF(96, 0) << QPoint(2700, 1600) << QPointF(96, 0);
  }
  void focusCheckWindow() {
    QFETCH(QPointF, pick);
    QFETCH(QPoint, corner);
    QFETCH(QPointF, pickAfter);
    canon()->m_fullImageDimensions  = TDimension(6000, 4000);
    canon()->m_zoomRectDimensions   = TPoint(1200, 800);
    canon()->m_proxyImageDimensions = TDimension(1920, 1280);
    canon()->makeZoomPoint(TPointD(pick.x(), pick.y()));
    QCOMPARE(canon()->m_finalZoomPoint, TPoint(corner.x(), corner.y()));
    QCOMPARE(QPointF(canon()->m_liveViewZoomPickPoint.x, canon()->m_liveViewZoomPickPoint.y),
             pickAfter);
    // The window the viewer draws is the same fifth, in stage units.
    QCOMPARE(canon()->m_zoomRect.x1 - canon()->m_zoomRect.x0, 384);
    QCOMPARE(canon()->m_zoomRect.y1 - canon()->m_zoomRect.y0, 256);
  }

  void zoomAndPicking() {
    QSignalSpy zoomed(canon(), &Canon::focusCheckToggled);
    QCOMPARE(canon()->zoomLiveView(), EdsError(EDS_ERR_DEVICE_INVALID));  // live view closed
    QCOMPARE(zoomed.count(), 0);

    startLiveView();
    m_sim->evfJpeg       = jpeg(64, 48, Qt::gray);
    m_sim->evfZoomedJpeg = jpeg(32, 24, Qt::gray);
    canon()->m_proxyImageDimensions = TDimension(1920, 1280);
    sm()->onTimeout();  // the first frame tells the sensor's size
    QSignalSpy picking(canon(), &Canon::pickFocusCheckToggled);
    sm()->toggleZoomPicking();
    QVERIFY(sm()->isPickLiveViewZoom());
    m_sim->calls.clear();
    QCOMPARE(canon()->zoomLiveView(), EdsError(EDS_ERR_OK));  // ends the picking first
    QVERIFY(!sm()->isPickLiveViewZoom());
    QVERIFY(sm()->isZooming());
    QCOMPARE(calls(), (QStringList{"set 0x507 0x5", "set 0x508 2400,1600"}));
    sm()->onTimeout();
    QCOMPARE(sm()->m_liveViewImage->getLx(), 32);  // the camera's zoomed view
    sm()->toggleZoomPicking();  // not while zoomed
    QVERIFY(!sm()->isPickLiveViewZoom());
    sm()->updateLevelNameAndFrame(L"Z");
    sm()->captureImage();
    QCOMPARE(f.messages(), QStringList{"Can't capture an image with focus check on.\nPlease "
                                       "click the Check button in the Settings tab."});
    QVERIFY(!sm()->dslrDownloadPending());
    QCOMPARE(canon()->zoomLiveView(), EdsError(EDS_ERR_OK));
    QCOMPARE(calls().last(), QString("set 0x507 0x1"));
    QCOMPARE(picking.count(), 3);
    QCOMPARE(picking.at(2).at(0).toBool(), false);
    QCOMPARE(zoomed.count(), 2);
    QCOMPARE(zoomed.at(0).at(0).toBool(), true);
    QCOMPARE(zoomed.at(1).at(0).toBool(), false);
  }

  void focusSteps_data() {
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("sent");
    QTest::newRow("near") << 0 << "command 259 0x1";
    QTest::newRow("far") << 1 << "command 259 0x8001";
    QTest::newRow("near 2") << 2 << "command 259 0x2";
    QTest::newRow("far 2") << 3 << "command 259 0x8002";
    QTest::newRow("near 3") << 4 << "command 259 0x3";
    QTest::newRow("far 3") << 5 << "command 259 0x8003";
  }
  void focusSteps() {
    QFETCH(int, step);
    QFETCH(QString, sent);
    startLiveView();
    EdsError error = EDS_ERR_INTERNAL_ERROR;
    switch (step) {
    case 0: error = canon()->focusNear(); break;
    case 1: error = canon()->focusFar(); break;
    case 2: error = canon()->focusNear2(); break;
    case 3: error = canon()->focusFar2(); break;
    case 4: error = canon()->focusNear3(); break;
    case 5: error = canon()->focusFar3(); break;
    }
    QCOMPARE(error, EdsError(EDS_ERR_OK));
    QCOMPARE(calls(), QStringList{sent});
  }

  // A tick that falls due while a frame is decoded fetches nothing and
  // keeps the frame shown; the frame under way then arrives.
  void aTickDuringADecodeIsSkipped() {
    startLiveView();
    m_sim->evfJpeg = jpeg(64, 48, Qt::gray);
    sm()->onTimeout();
    QVERIFY(sm()->m_hasLiveViewImage);

    m_sim->evfJpeg = jpeg(80, 60, Qt::gray);
    QSemaphore nestedDone;
    // The decoding waits at its stream until the nested tick has run.
    EdsSimulation::setStreamReadHook([&nestedDone]() { nestedDone.acquire(); });
    bool nestedKeptFrame = false, nestedFetched = true;
    QTimer::singleShot(0, [&]() {
      const int asked = m_sim->evfDownloads;
      sm()->onTimeout();
      nestedKeptFrame = sm()->m_hasLiveViewImage;
      nestedFetched   = m_sim->evfDownloads != asked;
      nestedDone.release();
    });
    sm()->onTimeout();
    QVERIFY(nestedKeptFrame);
    QVERIFY(!nestedFetched);
    QVERIFY(sm()->m_hasLiveViewImage);
    QCOMPARE(sm()->m_liveViewImage->getLx(), 80);
    QVERIFY(canon()->m_converterSucceeded);
  }
};

QTEST_MAIN(TestCanonLiveView)
#include "tst_canonliveview.moc"
