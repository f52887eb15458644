// Stop-motion capture. BM_WebcamLiveViewTick: one live-view tick of a
// webcam on 1920 x 1080 frames (read, convert, flip, levels table, copy into
// the raster), under 15 ms: the tick comes every 40 ms. BM_JpegToProxy: a
// camera's 6000 x 4000 JPEG decoded and scaled to its 1920 x 1280 proxy,
// under 600 ms. BM_CaptureIntoLevel/<n>: capture number n of a level; the
// 1,000th under 1.5 times the 1st.

#include "gphotocam.h"
#include "jpgconverter.h"
#include "kravoscene.h"
#include "preferences.h"
#include "stopmotion.h"
#include "tapp.h"
#include "tenv.h"
#include "tiio.h"
#include "tscenehandle.h"
#include "webcam.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <opencv2/videoio.hpp>

#include <benchmark/benchmark.h>

namespace {

QTemporaryDir &folder() {
  static QTemporaryDir dir;
  return dir;
}

// A recorded video standing in for the webcam: gradients, so the JPEG
// frames are not trivially small.
QString webcamVideo(int width, int height) {
  const QString path = folder().filePath(QString("camera%1.avi").arg(width));
  if (QFile::exists(path)) return path;
  cv::VideoWriter writer(path.toStdString(), cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 25,
                         cv::Size(width, height));
  cv::Mat frame(height, width, CV_8UC3);
  for (int i = 0; i < 30; ++i) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        frame.at<cv::Vec3b>(y, x) = cv::Vec3b((x + i) & 255, (y * 2) & 255, (x + y) & 255);
    writer.write(frame);
  }
  return path;
}

void BM_WebcamLiveViewTick(benchmark::State &state) {
  const QString video = webcamVideo(1920, 1080);
  Webcam::setCaptureOpener([video](cv::VideoCapture &capture, int) {
    return capture.open(video.toStdString(), cv::CAP_ANY);
  });
  Webcam webcam;
  webcam.m_webcamWidth  = 1920;
  webcam.m_webcamHeight = 1080;
  webcam.m_black        = 20;
  webcam.m_white        = 230;
  webcam.m_gamma        = 1.2;
  webcam.computeLut();
  webcam.initWebcam(0);
  TRaster32P image;
  for (auto _ : state) {
    if (!webcam.getWebcamImage(image)) {
      // The recording ran out: start it again, untimed.
      state.PauseTiming();
      webcam.releaseWebcam();
      webcam.initWebcam(0);
      state.ResumeTiming();
      webcam.getWebcamImage(image);
    }
    benchmark::DoNotOptimize(image.getPointer());
  }
  webcam.releaseWebcam();
  Webcam::setCaptureOpener(Webcam::CaptureOpener());
}
BENCHMARK(BM_WebcamLiveViewTick)->Unit(benchmark::kMillisecond);

void BM_JpegToProxy(benchmark::State &state) {
  QImage picture(6000, 4000, QImage::Format_RGB32);
  QPainter painter(&picture);
  QLinearGradient gradient(0, 0, 6000, 4000);
  gradient.setColorAt(0, Qt::darkBlue);
  gradient.setColorAt(1, Qt::yellow);
  painter.fillRect(picture.rect(), gradient);
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "JPG", 92);
  for (auto _ : state) {
    JpgConverter converter;
    converter.setDataPtr(reinterpret_cast<const unsigned char *>(bytes.constData()),
                         uint64_t(bytes.size()));
    converter.start();
    converter.wait();
    TRaster32P full = converter.getImage();
    cv::Mat mat(full->getLy(), full->getLx(), CV_8UC4, full->getRawData(),
                size_t(full->getWrap()) * 4);
    TRaster32P proxy = GPhotoCam::makeProxy(mat, 1920);
    if (!proxy || proxy->getLy() != 1280) state.SkipWithError("wrong proxy size");
    benchmark::DoNotOptimize(proxy.getPointer());
  }
}
BENCHMARK(BM_JpegToProxy)->Unit(benchmark::kMillisecond);

// Captures from the recorded webcam into level "B"; the first n - 1 are
// taken untimed, the n-th is measured.
void BM_CaptureIntoLevel(benchmark::State &state) {
  const int n         = int(state.range(0));
  const QString video = webcamVideo(64, 48);
  Webcam::setCaptureOpener([video](cv::VideoCapture &capture, int) {
    return capture.open(video.toStdString(), cv::CAP_ANY);
  });
  StopMotion *sm = StopMotion::instance();
  // Every run shoots into a folder of its own, repetitions too.
  static int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const QString saveIn = folder().filePath(QString("shots%1_%2").arg(n).arg(run++));
    QDir().mkpath(saveIn);
    KravoScene *scene = new KravoScene();
    TApp::instance()->getCurrentScene()->setScene(scene);
    sm->setReviewTimeDSec(0);
    sm->setFilePath(saveIn);
    sm->setFileType("jpg");
    sm->changeCameras(0, Web, 0);
    sm->toggleLiveView();
    sm->m_timer->stop();
    sm->onTimeout();
    sm->updateLevelNameAndFrame(L"B");
    for (int i = 1; i < n; ++i) sm->captureImage();
    state.ResumeTiming();
    sm->captureImage();
    state.PauseTiming();
    const bool captured = sm->m_frameNumber == n + 1;
    sm->toggleLiveView();
    sm->disconnectAllCameras();
    state.ResumeTiming();
    if (!captured) {
      state.SkipWithError("capture failed");
      break;
    }
  }
  Webcam::setCaptureOpener(Webcam::CaptureOpener());
}
BENCHMARK(BM_CaptureIntoLevel)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir profile;
  TEnv::setProfileDir(profile.path());
  Preferences::instance()->load();
  Tiio::defineStd();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  StopMotion::instance()->disconnectAllCameras();
  TEnv::setProfileDir(QString());
  return 0;
}

// The Tests page with 300 test shots and their 120-pixel thumbnails, written
// once with the sidecar file. BM_TestShotsRefresh: listing them again
// (onRefreshTests), under 300 ms. BM_TestShotsReflow: the rows laid out again
// after the panel's width changed (reflowTestShots), under 50 ms.

#include "filefield.h"
#include "levelnamelineedit.h"
#include "stopmotioncontroller.h"

#include <QElapsedTimer>

namespace {

const int kBenchTestShots = 300;

QString testShotsSaveIn() {
  const QString saveIn = folder().filePath("testshots");
  const QString tests  = saveIn + "/Bench_Tests";
  if (QFile::exists(tests + "/Bench_tests.xml")) return saveIn;
  QDir().mkpath(tests + "/Thumbs");
  QImage picture(640, 480, QImage::Format_RGB32);
  picture.fill(Qt::darkGray);
  QImage thumb(120, 90, QImage::Format_RGB32);
  QLinearGradient gradient(0, 0, 120, 90);
  gradient.setColorAt(0, Qt::darkBlue);
  gradient.setColorAt(1, Qt::yellow);
  QPainter(&thumb).fillRect(thumb.rect(), gradient);
  QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<body>\n";
  for (int i = 0; i < kBenchTestShots; ++i) {
    const QString name = QString("Bench+%1.jpg").arg(i);
    picture.save(tests + "/" + name, "JPG");
    thumb.save(tests + "/Thumbs/" + name, "JPG");
    xml += QString("  <Test_%1>\n    <Webcam>no</Webcam>\n    <CameraName>DSLR</CameraName>\n"
                   "    <Aperture>5.6</Aperture>\n    <ShutterSpeed>1/60</ShutterSpeed>\n"
                   "    <ISO>400</ISO>\n    <PictureStyle>Neutral</PictureStyle>\n"
                   "    <ImageQuality>Fine</ImageQuality>\n    <ImageSize>Large</ImageSize>\n"
                   "    <WhiteBalance>Color Temperature</WhiteBalance>\n"
                   "    <ColorTemperature>5200</ColorTemperature>\n  </Test_%1>\n")
               .arg(i)
               .toUtf8();
  }
  xml += "</body>\n";
  QFile sidecar(tests + "/Bench_tests.xml");
  sidecar.open(QIODevice::WriteOnly);
  sidecar.write(xml);
  return saveIn;
}

// A shown panel on the Tests page of level "Bench".
struct TestShotsPanel {
  StopMotionController panel;
  TestShotsPanel() {
    TApp::instance()->getCurrentScene()->setScene(new KravoScene());
    panel.resize(900, 700);
    panel.show();
    panel.m_saveInFileFld->setPath(testShotsSaveIn());
    panel.m_levelNameEdit->setText("Bench");
    QApplication::processEvents();
  }
};

void BM_TestShotsRefresh(benchmark::State &state) {
  TestShotsPanel p;
  double total = 0;
  int runs     = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    p.panel.onRefreshTests();
    total += timer.nsecsElapsed() / 1e6;
    ++runs;
  }
  if (p.panel.m_testImages.size() != kBenchTestShots) state.SkipWithError("shots missing");
  state.counters["refresh_ms"] = total / std::max(runs, 1);
}
BENCHMARK(BM_TestShotsRefresh)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_TestShotsReflow(benchmark::State &state) {
  TestShotsPanel p;
  p.panel.onRefreshTests();
  double total = 0;
  int runs     = 0;
  for (auto _ : state) {
    // The width the panel's resize gives: one thumbnail more or less per row.
    p.panel.m_testsImagesPerRow = runs % 2 ? 7 : 6;
    QElapsedTimer timer;
    timer.start();
    p.panel.reflowTestShots();
    total += timer.nsecsElapsed() / 1e6;
    ++runs;
  }
  if (p.panel.m_testHBoxes.size() != (kBenchTestShots + 5) / 6 &&
      p.panel.m_testHBoxes.size() != (kBenchTestShots + 6) / 7)
    state.SkipWithError("rows missing");
  state.counters["reflow_ms"] = total / std::max(runs, 1);
}
BENCHMARK(BM_TestShotsReflow)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

// The capture level histogram counting one 1920 x 1080 webcam frame, as it
// does on the GUI thread for every live-view frame: under 4 ms.

#include "cameracapturelevelcontrol.h"

namespace {

void BM_CaptureLevelHistogram(benchmark::State &state) {
  cv::Mat frame(1080, 1920, CV_8UC4);
  for (int y = 0; y < frame.rows; ++y)
    for (int x = 0; x < frame.cols; ++x)
      frame.at<cv::Vec4b>(y, x) = cv::Vec4b(x & 255, (y * 2) & 255, (x + y) & 255, 255);
  CameraCaptureLevelHistogram histogram;
  double total = 0;
  int runs     = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    histogram.updateHistogram(frame);
    total += timer.nsecsElapsed() / 1e6;
    ++runs;
    benchmark::DoNotOptimize(histogram.m_histogramData.data());
  }
  state.counters["histogram_ms"] = total / std::max(runs, 1);
}
BENCHMARK(BM_CaptureLevelHistogram)->Unit(benchmark::kMillisecond);

}  // namespace
