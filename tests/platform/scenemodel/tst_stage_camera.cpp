#include "stage.h"
#include "tcamera.h"

#include <QtTest>

Q_DECLARE_METATYPE(TDimension)
Q_DECLARE_METATYPE(TPointD)

class TestStageCamera : public QObject {
  Q_OBJECT

private slots:
  void newCameraIsFullHdAtTheStandardDpi() {
    TCamera camera;
    QCOMPARE(camera.getRes(), TDimension(1920, 1080));
    QCOMPARE(camera.getSize(), TDimensionD(16, 9));
    QCOMPARE(camera.getDpi(), TPointD(Stage::standardDpi, Stage::standardDpi));
    QCOMPARE(Stage::standardDpi, 120.0);
  }

  void sizeResAndDpi_data() {
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<bool>("preserveDpi");
    QTest::addColumn<TDimension>("res");
    QTest::addColumn<TPointD>("dpi");
    // From the new camera (1920x1080 px, 16x9 in).
    QTest::newRow("dpi follows the size") << 8.0 << 4.5 << false << TDimension(1920, 1080)
                                          << TPointD(240, 240);
    QTest::newRow("resolution follows the size") << 8.0 << 4.5 << true << TDimension(960, 540)
                                                 << TPointD(120, 120);
    QTest::newRow("no height") << 16.0 << 0.0 << false << TDimension(1920, 1080)
                               << TPointD(120, 0);
  }

  void sizeResAndDpi() {
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(bool, preserveDpi);
    QFETCH(TDimension, res);
    QFETCH(TPointD, dpi);
    TCamera camera;
    camera.setSize(TDimensionD(width, height), preserveDpi, false);
    QCOMPARE(camera.getSize(), TDimensionD(width, height));
    QCOMPARE(camera.getRes(), res);
    QCOMPARE(camera.getDpi(), dpi);
  }

  void resolutionOverStandardDpiGivesTheSize() {
    // What the pixels-only unit mode does: size = resolution / standard dpi.
    TCamera camera;
    camera.setRes(TDimension(1280, 720));
    camera.setSize(TDimensionD(1280 / Stage::standardDpi, 720 / Stage::standardDpi));
    QCOMPARE(camera.getDpi(), TPointD(120, 120));
  }

  void stageRectAndReferences() {
    TCamera camera;
    TRectD rect = camera.getStageRect();
    QCOMPARE(rect, TRectD(-8 * Stage::inch, -4.5 * Stage::inch, 8 * Stage::inch,
                          4.5 * Stage::inch));
    // The frame's corners map onto the camera's pixel corners and back.
    TAffine toCamera = camera.getStageToCameraRef();
    QCOMPARE(toCamera * rect.getP00(), TPointD(0, 0));
    QCOMPARE(toCamera * rect.getP11(), TPointD(1920, 1080));
    TPointD back = camera.getCameraToStageRef() * TPointD(1920, 1080);
    QVERIFY(std::abs(back.x - rect.x1) < 1e-9 && std::abs(back.y - rect.y1) < 1e-9);
    // One camera pixel is inch / dpi stage units.
    TAffine dpiAff = getDpiAffine(&camera);
    QCOMPARE(dpiAff * TPointD(1, 1), TPointD(Stage::inch / 120, Stage::inch / 120));
  }

  void interestRect() {
    TCamera camera;
    QVERIFY(camera.getInterestRect().isEmpty());
    QCOMPARE(camera.getInterestStageRect(), camera.getStageRect());
    // The left half of the frame, in pixels (last pixels inclusive).
    camera.setInterestRect(TRect(0, 0, 959, 1079));
    TRectD r = camera.getInterestStageRect();
    QVERIFY(std::abs(r.x0 + 8 * Stage::inch) < 1e-9);
    QVERIFY(std::abs(r.x1) < 1e-9);
    QVERIFY(std::abs(r.y1 - 4.5 * Stage::inch) < 1e-9);
    // A smaller resolution clips the sub-camera to the frame.
    camera.setRes(TDimension(640, 360));
    QCOMPARE(camera.getInterestRect(), TRect(0, 0, 639, 359));
  }

  void equality() {
    TCamera a, b;
    QVERIFY(a == b);
    b.setInterestRect(TRect(1, 1, 2, 2));
    QVERIFY(a != b);
  }
};

QTEST_GUILESS_MAIN(TestStageCamera)
#include "tst_stage_camera.moc"
