// The webcam back-end reads recorded video through OpenCV, as it reads a
// device, and turns each frame into a bottom-up raster with its colour mode
// and level table.

#include "tenv.h"
#include "webcam.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/videoio.hpp>

Q_DECLARE_METATYPE(cv::Mat)

namespace {

// Red picture top, blue bottom: after the flip the raster starts with blue.
cv::Mat twoBands(int w, int h) {
  cv::Mat frame(h, w, CV_8UC3, cv::Scalar(255, 0, 0));
  frame(cv::Rect(0, 0, w, h / 2)).setTo(cv::Scalar(0, 0, 255));
  return frame;
}

void openFile(Webcam &webcam, const QString &path, int api = cv::CAP_ANY) {
  Webcam::setCaptureOpener([path, api](cv::VideoCapture &capture, int) {
    return capture.open(path.toStdString(), api);
  });
  webcam.m_webcamIndex = 0;
}

}  // namespace

class TestWebcam : public QObject {
  Q_OBJECT
  QTemporaryDir m_dir;
  QString m_video;

private slots:
  void initTestCase() {
    qRegisterMetaType<cv::Mat>();
    QVERIFY(m_dir.isValid());
    TEnv::setProfileDir(m_dir.path());
    m_video = m_dir.filePath("camera.avi");
    cv::VideoWriter writer(m_video.toStdString(), cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 25,
                           cv::Size(64, 64));
    QVERIFY(writer.isOpened());
    for (int i = 0; i < 3; ++i) writer.write(twoBands(64, 64));
    writer.release();
  }
  void cleanup() { Webcam::setCaptureOpener(Webcam::CaptureOpener()); }
  void cleanupTestCase() { TEnv::setProfileDir(QString()); }

  void levelTable_data() {
    QTest::addColumn<int>("black");
    QTest::addColumn<int>("white");
    QTest::addColumn<double>("gamma");
    QTest::addColumn<int>("in");
    QTest::addColumn<int>("out");
    QTest::newRow("black point") << 50 << 200 << 1.0 << 50 << 0;
    QTest::newRow("just above black") << 50 << 200 << 1.0 << 51 << 1;
    QTest::newRow("middle") << 50 << 200 << 1.0 << 125 << 127;
    QTest::newRow("just below white") << 50 << 200 << 1.0 << 199 << 253;
    QTest::newRow("white point") << 50 << 200 << 1.0 << 200 << 255;
    QTest::newRow("gamma 2 at 1") << 0 << 255 << 2.0 << 1 << 15;
    QTest::newRow("gamma 2 at 64") << 0 << 255 << 2.0 << 64 << 127;
    QTest::newRow("gamma 2 at 128") << 0 << 255 << 2.0 << 128 << 180;
    QTest::newRow("gamma 2 at 254") << 0 << 255 << 2.0 << 254 << 254;
  }
  void levelTable() {
    QFETCH(int, black);
    QFETCH(int, white);
    QFETCH(double, gamma);
    QFETCH(int, in);
    QFETCH(int, out);
    Webcam webcam;
    webcam.m_black = black;
    webcam.m_white = white;
    webcam.m_gamma = gamma;
    webcam.computeLut();
    QCOMPARE(int(webcam.getLut().at<uchar>(0, in)), out);
    cv::Mat pixel(1, 1, CV_8UC1, cv::Scalar(in));
    webcam.adjustLevel(pixel);
    QCOMPARE(int(pixel.at<uchar>(0, 0)), out);
  }

  void blackAndWhiteThreshold() {
    Webcam webcam;
    cv::Mat grey = (cv::Mat_<uchar>(1, 2) << 128, 129);
    webcam.binarize(grey);
    QCOMPARE(int(grey.at<uchar>(0, 0)), 0);
    QCOMPARE(int(grey.at<uchar>(0, 1)), 255);
  }

  void recordedVideoReachesTheRasterBottomRowFirst() {
    Webcam webcam;
    openFile(webcam, m_video);
    QSignalSpy histogram(&webcam, &Webcam::updateHistogram);
    TRaster32P image;
    QVERIFY(webcam.getWebcamImage(image));
    QVERIFY(webcam.isOpened());
    QCOMPARE(image->getLx(), 64);
    QCOMPARE(image->getLy(), 64);
    QCOMPARE(histogram.count(), 1);
    const TPixel32 first = image->pixels(0)[10];   // bottom of the picture: blue
    const TPixel32 last  = image->pixels(63)[10];  // top: red
    QVERIFY2(first.b > 200 && first.r < 60, qPrintable(QString::number(first.b)));
    QVERIFY(last.r > 200 && last.b < 60);
    QCOMPARE(int(first.m), 255);
  }

  void greyModeUsesTheBlueWeightedGrey() {
    Webcam webcam;
    openFile(webcam, m_video);
    webcam.m_colorMode = 1;
    TRaster32P image;
    QVERIFY(webcam.getWebcamImage(image));
    const TPixel32 bottom = image->pixels(0)[10];
    // Blue read as red by the red-first conversion weighs 0.299.
    QVERIFY(qAbs(int(bottom.r) - 76) < 12);
    QCOMPARE(bottom.r, bottom.g);
    QCOMPARE(bottom.g, bottom.b);
  }

  // A source whose frames change size mid-stream: each raster is the size
  // of the frame delivered, never the size asked of the driver.
  void rasterTakesTheDeliveredFrameSize() {
    const QString pattern = m_dir.filePath("seq_%02d.png");
    QVERIFY(cv::imwrite(m_dir.filePath("seq_00.png").toStdString(), twoBands(32, 32)));
    QVERIFY(cv::imwrite(m_dir.filePath("seq_01.png").toStdString(), twoBands(16, 8)));
    Webcam webcam;
    openFile(webcam, pattern, cv::CAP_IMAGES);
    TRaster32P image;
    QVERIFY(webcam.getWebcamImage(image));
    QCOMPARE(image->getLx(), 32);
    QVERIFY(webcam.getWebcamImage(image));
    QCOMPARE(image->getLx(), 16);
    QCOMPARE(image->getLy(), 8);
    QVERIFY(image->pixels(0)[0].b > 200);
  }

  void endOfVideoKeepsThePreviousFrame() {
    Webcam webcam;
    openFile(webcam, m_video);
    TRaster32P image;
    for (int i = 0; i < 3; ++i) QVERIFY(webcam.getWebcamImage(image));
    TRaster32P before = image;
    QVERIFY(!webcam.getWebcamImage(image));
    QVERIFY(image.getPointer() == before.getPointer());
  }

  void noCameraChosen() {
    Webcam webcam;
    QCOMPARE(webcam.m_webcamIndex, -1);
    TRaster32P image;
    QVERIFY(!webcam.getWebcamImage(image));
    QVERIFY(!image);
    QCOMPARE(webcam.getWebcamFocusValue(), 0);
    QCOMPARE(webcam.getWebcamBrightnessValue(), 0);
    QVERIFY(!webcam.getWebcamAutofocusStatus());
  }

  void fixedResolutionsWithoutACameraList() {
    Webcam webcam;
    webcam.refreshWebcamResolutions();
    QCOMPARE(webcam.m_webcamResolutions.size(), 14);
    QCOMPARE(webcam.m_webcamResolutions.first(), QSize(640, 360));
    QCOMPARE(webcam.m_webcamResolutions.last(), QSize(3840, 2160));
    webcam.m_webcamWidth  = 1280;
    webcam.m_webcamHeight = 700;
    QCOMPARE(webcam.getIndexOfResolution(), -1);
    webcam.m_webcamResolutions << QSize(1280, 720);
    webcam.m_webcamHeight = 720;
    QCOMPARE(webcam.getIndexOfResolution(), 9);
  }
};

QTEST_GUILESS_MAIN(TestWebcam)
#include "tst_webcam.moc"
