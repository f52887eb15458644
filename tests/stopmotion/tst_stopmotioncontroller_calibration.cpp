// Camera calibration on the stop-motion panel: reference frames of a
// chessboard seen through a distorting lens, taken from the live view (a
// recorded image sequence standing in for a webcam, the simulated Canon kit
// for a DSLR), the solve, its file, reloading, importing and exporting it.

#include "../desktopopencatcher.h"
#include "cellfixture.h"

#include "calibrationremap.h"
#include "canon.h"
#include "edsdksimulation.h"
#include "stopmotion.h"
#include "stopmotioncontroller.h"
#include "webcam.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHostInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QUrl>

#include <opencv2/calib3d.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

namespace {

const cv::Size kFrame(320, 240);
const cv::Matx33d kLens(280, 0, 160, 0, 280, 120, 0, 0, 1);
const double kK1 = -0.3;  // barrel distortion

// Pictures of a board of 11 x 8 squares (10 x 7 inner corners) in several
// poses, as a lens with the distortion kK1 shows them.
class ChessboardViews {
public:
  ChessboardViews() {
    const int sq = 16, margin = 16;
    m_board = cv::Mat(8 * sq + 2 * margin, 11 * sq + 2 * margin, CV_8UC1, cv::Scalar(255));
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 11; ++c)
        if ((r + c) % 2 == 0)
          m_board(cv::Rect(margin + c * sq, margin + r * sq, sq, sq)).setTo(0);
    m_toSquares = cv::Matx33d(1.0 / sq, 0, -double(margin) / sq, 0, 1.0 / sq,
                              -double(margin) / sq, 0, 0, 1);
    // Where each pixel of the distorted picture comes from in the ideal one.
    std::vector<cv::Point2f> pixels;
    for (int y = 0; y < kFrame.height; ++y)
      for (int x = 0; x < kFrame.width; ++x) pixels.emplace_back(float(x), float(y));
    std::vector<cv::Point2f> ideal;
    const cv::Mat dist = (cv::Mat_<double>(1, 5) << kK1, 0, 0, 0, 0);
    cv::undistortPoints(pixels, ideal, cv::Mat(kLens), dist, cv::noArray(), cv::Mat(kLens));
    m_mapX.create(kFrame, CV_32FC1);
    m_mapY.create(kFrame, CV_32FC1);
    for (int i = 0; i < int(ideal.size()); ++i) {
      m_mapX.at<float>(i / kFrame.width, i % kFrame.width) = ideal[i].x;
      m_mapY.at<float>(i / kFrame.width, i % kFrame.width) = ideal[i].y;
    }
  }

  // View i of the poses (any i), in colour.
  cv::Mat view(int i) const {
    const double rx = 0.35 * std::sin(1.3 * i), ry = 0.35 * std::cos(0.9 * i + 0.4);
    const double dx = 1.8 * std::sin(2.1 * i), dy = 1.5 * std::cos(1.7 * i);
    cv::Matx33d rotation;
    cv::Rodrigues(cv::Vec3d(rx, ry, 0.1 * std::sin(i)), rotation);
    // The board's middle in front of the lens, some 15 squares away.
    const cv::Vec3d centre(5.5, 4.0, 0);
    const cv::Vec3d t = cv::Vec3d(dx, dy, 15.0) - rotation * centre;
    const cv::Matx33d planar(rotation(0, 0), rotation(0, 1), t[0], rotation(1, 0),
                             rotation(1, 1), t[1], rotation(2, 0), rotation(2, 1), t[2]);
    cv::Mat ideal, distorted, colour;
    cv::warpPerspective(m_board, ideal, cv::Mat(kLens * planar * m_toSquares), kFrame,
                        cv::INTER_AREA, cv::BORDER_CONSTANT, cv::Scalar(150));
    cv::remap(ideal, distorted, m_mapX, m_mapY, cv::INTER_LINEAR, cv::BORDER_CONSTANT,
              cv::Scalar(150));
    cv::cvtColor(distorted, colour, cv::COLOR_GRAY2BGR);
    return colour;
  }
  static cv::Mat blank() { return cv::Mat(kFrame, CV_8UC3, cv::Scalar(150, 150, 150)); }

private:
  cv::Mat m_board, m_mapX, m_mapY;
  cv::Matx33d m_toSquares;
};

}  // namespace

class TestStopMotionControllerCalibration : public QObject {
  Q_OBJECT
  CellFixture f;
  QTemporaryDir m_dir;
  ChessboardViews m_views;
  std::unique_ptr<StopMotionController> m_panel;
  int m_feeds = 0;
  DesktopOpenCatcher m_opened;

  StopMotion *sm() const { return StopMotion::instance(); }
  StopMotion::CalibrationData &calib() const { return sm()->m_calibration; }
  StopMotionController::CalibrationUI &ui() const { return m_panel->m_calibrationUI; }
  QString calibFolder() const { return m_dir.filePath("library/camera calibration"); }
  QString calibFile(const QString &camera = "Desk Camera", const QString &res = "320 x 240") {
    return calibFolder() + "/" + QHostInfo::localHostName() + "_" + camera + "_" + res + ".xml";
  }

  // The webcam's frames from now on, one per live-view tick.
  void feed(const std::vector<cv::Mat> &frames) {
    const QString folder = m_dir.filePath(QString("feed%1").arg(++m_feeds));
    QVERIFY(QDir().mkpath(folder));
    for (int i = 0; i < int(frames.size()); ++i)
      QVERIFY(cv::imwrite(QString("%1/%2.png").arg(folder).arg(i, 2, 10, QChar('0')).toStdString(),
                          frames[i]));
    const std::string pattern = (folder + "/%02d.png").toStdString();
    Webcam::setCaptureOpener([pattern](cv::VideoCapture &capture, int) {
      return capture.open(pattern, cv::CAP_IMAGES);
    });
  }

  // The webcam "Desk Camera" at 320 x 240 with live view on and its first
  // frame shown; the panel names the camera and resolution in its lists.
  void startWebcam(const std::vector<cv::Mat> &frames) {
    feed(frames);
    sm()->changeCameras(0, Web, 0);
    sm()->setWebcamResolution("320 x 240");
    QVERIFY(sm()->toggleLiveView());
    sm()->m_timer->stop();
    sm()->onTimeout();
    QCOMPARE(sm()->m_liveViewStatus, int(StopMotion::LiveViewOpen));
    nameCamera("Desk Camera", "320 x 240");
  }
  void nameCamera(const QString &camera, const QString &resolution) {
    m_panel->m_cameraListCombo->clear();
    m_panel->m_cameraListCombo->addItem(camera);
    m_panel->m_resolutionCombo->clear();
    m_panel->m_resolutionCombo->addItem(resolution);
  }

  // "Capture" pressed and the next live-view tick.
  void captureOne() {
    ui().capBtn->click();
    QVERIFY(calib().captureCue);
    sm()->onTimeout();
  }

  // A calibration file as the solve writes it, for a lens of focal length f.
  static void writeCalibFile(const QString &path, const QString &identifier, cv::Size size,
                             double focal = 280) {
    cv::FileStorage fs(path.toStdString(), cv::FileStorage::WRITE);
    QVERIFY(fs.isOpened());
    fs << "identifier" << identifier.toStdString();
    fs << "resolution" << size;
    const cv::Mat intrinsic =
        (cv::Mat_<double>(3, 3) << focal, 0, size.width / 2.0, 0, focal, size.height / 2.0, 0, 0, 1);
    fs << "instrinsic" << intrinsic;
    fs << "distCoeffs" << (cv::Mat_<double>(1, 5) << kK1, 0, 0, 0, 0);
    fs << "new_intrinsic" << intrinsic;
  }
  // What was put to the user apart from the file dialogs themselves.
  static QStringList said() {
    QStringList texts = CellFixture::messages();
    texts.removeAll("Load Camera Calibration Settings");
    texts.removeAll("Export Camera Calibration Settings");
    return texts;
  }
  static QByteArray bytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  // Shown in the group, whichever page of the panel is up.
  static bool shown(const QWidget *widget) { return !widget->isHidden(); }
  void expectIdle() {
    QVERIFY(!shown(ui().capBtn));
    QVERIFY(!shown(ui().cancelBtn));
    QVERIFY(!shown(ui().label));
    QVERIFY(shown(ui().newBtn));
    QVERIFY(shown(ui().loadBtn));
    QVERIFY(shown(ui().exportBtn));
  }

private slots:
  void initTestCase() {
    f.initProgram();
    QVERIFY(m_dir.isValid());
    QVERIFY(TEnv::setArgPathValue("LIBRARY", m_dir.filePath("library").toStdString()));
    QVERIFY(QDir().mkpath(calibFolder()));
  }
  void cleanupTestCase() {
    TEnv::setArgPathValue("LIBRARY", "");
    Webcam::setCaptureOpener(Webcam::CaptureOpener());
    f.cleanupProgram();
  }
  void init() {
    f.newScene();
    m_panel.reset(new StopMotionController);
    m_panel->m_calibrationUI.groupBox->setChecked(true);
  }
  void cleanup() {
    if (sm()->m_liveViewStatus > 0) sm()->toggleLiveView();
    sm()->disconnectAllCameras();
    m_panel.reset();
    calib() = StopMotion::CalibrationData();
    sm()->m_webcam->m_calibrationMapX = sm()->m_webcam->m_calibrationMapY = cv::Mat();
    Canon *canon = Canon::instance();
    canon->closeAll();
    canon->m_sessionOpen     = false;
    canon->m_calibrationMapX = canon->m_calibrationMapY = cv::Mat();
    canon->m_calibrationFullMapX = canon->m_calibrationFullMapY = cv::Mat();
    EdsSimulation::reset();
    QDir(calibFolder()).removeRecursively();
    QVERIFY(QDir().mkpath(calibFolder()));
  }

  // The frame the tick takes for the calibration is the camera's own: not
  // corrected, not shown, and asked for again after a failed grab.
  void theTickHandsTheCalibrationAnUncorrectedFrame() {
    startWebcam({m_views.view(0), m_views.view(1)});
    calib().isValid = calib().isEnabled = true;
    sm()->m_webcam->m_calibrationMapX = cv::Mat(kFrame, CV_32FC1, cv::Scalar(0));
    sm()->m_webcam->m_calibrationMapY = cv::Mat(kFrame, CV_32FC1, cv::Scalar(0));
    const TRaster32P shown = sm()->m_liveViewImage;
    QSignalSpy captured(sm(), &StopMotion::calibrationImageCaptured);
    QSignalSpy frames(sm(), &StopMotion::newLiveViewImageReady);
    calib().captureCue = true;
    sm()->onTimeout();
    QCOMPARE(captured.count(), 1);
    QVERIFY(!calib().captureCue);
    QVERIFY(!sm()->m_webcam->m_useCalibration);
    QCOMPARE(frames.count(), 0);
    QCOMPARE(sm()->m_liveViewImage.getPointer(), shown.getPointer());
    cv::Mat expected;
    cv::flip(m_views.view(1), expected, 0);
    cv::cvtColor(expected, expected, cv::COLOR_BGR2BGRA);
    QCOMPARE(cv::norm(sm()->m_webcam->m_webcamImage, expected, cv::NORM_INF), 0.0);

    // The sequence has ended: the grab fails and the cue waits.
    calib().captureCue = true;
    sm()->onTimeout();
    QCOMPARE(captured.count(), 1);
    QVERIFY(calib().captureCue);
  }

  void theTickCorrectsOnlyWhenValidAndEnabled_data() {
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("in force") << true << true;
    QTest::newRow("switched off") << true << false;
    QTest::newRow("none in force") << false << true;
  }
  void theTickCorrectsOnlyWhenValidAndEnabled() {
    QFETCH(bool, valid);
    QFETCH(bool, enabled);
    startWebcam({m_views.view(0), m_views.view(1)});
    calib().isValid   = valid;
    calib().isEnabled = enabled;
    sm()->onTimeout();
    QCOMPARE(sm()->m_webcam->m_useCalibration, valid && enabled);
  }

  // Ten frames with the whole board solve; one without it warns and does
  // not count. The lens found is the one that drew the pictures.
  void tenBoardsCalibrateTheWebcam() {
    std::vector<cv::Mat> frames{m_views.blank(), ChessboardViews::blank()};
    for (int i = 0; i < 10; ++i) frames.push_back(m_views.view(i));
    startWebcam(frames);
    ui().newBtn->click();
    QCOMPARE(ui().label->text(), QString("0/10"));
    QVERIFY(shown(ui().capBtn));
    QVERIFY(!shown(ui().newBtn));

    captureOne();
    QCOMPARE(calib().refCaptured, 0);
    const QString pattern = calibFolder() + "/checkerboard.tif";
    QCOMPARE(f.messages(),
             QStringList(QString("Unable to find complete checkerboard pattern. Check pattern "
                                 "position and camera settings.\n\nPrint and use %1 to calibrate.")
                             .arg(pattern)));
    QStringList labels;
    for (int i = 0; i < 10; ++i) {
      captureOne();
      labels << ui().label->text();
    }
    QCOMPARE(labels.mid(0, 9).join(' '), QString("1/10 2/10 3/10 4/10 5/10 6/10 7/10 8/10 9/10"));
    QCOMPARE(labels.last(), QString("9/10"));
    QCOMPARE(calib().refCaptured, 10);
    QCOMPARE(calib().obj_points[0][12], cv::Point3f(1, 2, 0));
    expectIdle();
    QVERIFY(calib().isValid);
    QVERIFY(ui().exportBtn->isEnabled());

    Webcam *webcam = sm()->m_webcam;
    QCOMPARE(webcam->m_calibrationMapX.size(), kFrame);
    QCOMPARE(webcam->m_calibrationMapY.size(), kFrame);
    QCOMPARE(webcam->m_calibrationMapX.type(), CV_32FC1);

    cv::FileStorage fs(calibFile().toStdString(), cv::FileStorage::READ);
    QVERIFY(fs.isOpened());
    QCOMPARE(QString::fromStdString(std::string(fs["identifier"])),
             QString("PelmarCameraCalibrationSettings"));
    cv::Size size;
    fs["resolution"] >> size;
    QCOMPARE(size, kFrame);
    cv::Mat intrinsic, distCoeffs, newIntrinsic;
    fs["instrinsic"] >> intrinsic;
    fs["distCoeffs"] >> distCoeffs;
    fs["new_intrinsic"] >> newIntrinsic;
    QCOMPARE(newIntrinsic.size(), cv::Size(3, 3));
    QVERIFY2(std::abs(intrinsic.at<double>(0, 0) - kLens(0, 0)) < 15,
             qPrintable(QString::number(intrinsic.at<double>(0, 0))));
    QVERIFY2(std::abs(distCoeffs.at<double>(0) - kK1) < 0.06,
             qPrintable(QString::number(distCoeffs.at<double>(0))));
  }

  void captureNeedsAnOpenLiveView() {
    ui().capBtn->click();
    QCOMPARE(f.messages(), QStringList("Cannot capture image unless live view is active."));
    QVERIFY(!calib().captureCue);
  }

  // The file name holds texts the camera supplies: whatever they are, the
  // file lands inside the calibration folder under a plain name.
  void hostileCameraNamesStayInTheFolder_data() {
    QTest::addColumn<QString>("camera");
    QTest::addColumn<QString>("plain");
    QTest::newRow("climbs out") << "../../../evil" << "______evil";
    QTest::newRow("dots only") << ".." << "_";
    QTest::newRow("separators") << "Cam/1\\2:3*" << "Cam_1_2_3_";
    QTest::newRow("plain") << "Logi Cam-2_v1.0" << "Logi Cam-2_v1.0";
  }
  void hostileCameraNamesStayInTheFolder() {
    QFETCH(QString, camera);
    QFETCH(QString, plain);
    startWebcam({m_views.view(0)});
    nameCamera(camera, "320 x 240");
    const QString chosen = m_dir.filePath("import.xml");
    writeCalibFile(chosen, "PelmarCameraCalibrationSettings", kFrame);
    RkGui::ScriptedAnswers::pushText(chosen);
    ui().loadBtn->click();
    QFile::remove(chosen);
    QVERIFY(calib().isValid);
    const QStringList files = QDir(calibFolder()).entryList(QDir::Files);
    QCOMPARE(files, QStringList(QHostInfo::localHostName() + "_" + plain + "_320 x 240.xml"));
    QCOMPARE(QDir(m_dir.path()).entryList({"*.xml"}, QDir::Files), QStringList());
    QCOMPARE(QDir(m_dir.filePath("library")).entryList({"*.xml"}, QDir::Files), QStringList());
  }

  // A file that cannot be written: the maps are there but not applied.
  void anUnwritableFileWarns() {
    std::vector<cv::Mat> frames{m_views.view(0)};
    for (int i = 0; i < 10; ++i) frames.push_back(m_views.view(i));
    startWebcam(frames);
    QVERIFY(QDir().mkpath(calibFile()));  // a folder in its place
    ui().newBtn->click();
    for (int i = 0; i < 10; ++i) captureOne();
    // The message says which file, then why.
    QCOMPARE(f.messages().size(), 1);
    const QStringList lines = f.messages().first().split('\n');
    QCOMPARE(lines.first(), QString("Failed to save calibration settings to %1.").arg(calibFile()));
    QCOMPARE(lines.size(), 2);
    QVERIFY(!lines.last().isEmpty());
    QVERIFY(!calib().isValid);
    QCOMPARE(sm()->m_webcam->m_calibrationMapX.size(), kFrame);
  }

  void restartAsksFirst_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("restarted");
    QTest::newRow("restart") << 1 << true;
    QTest::newRow("cancel") << 2 << false;
    QTest::newRow("closed") << 0 << false;
  }
  void restartAsksFirst() {
    QFETCH(int, answer);
    QFETCH(bool, restarted);
    startWebcam({m_views.view(0)});
    calib().isValid = true;
    RkGui::ScriptedAnswers::push(answer);
    ui().newBtn->click();
    QCOMPARE(f.messages(), QStringList("Do you want to restart camera calibration?"));
    QCOMPARE(calib().isValid, !restarted);
    QCOMPARE(shown(ui().capBtn), restarted);
  }

  // Reload: "Cancel" ends the run on screen and puts the saved calibration
  // back; files of another identifier or resolution, or damaged ones, load
  // nothing.
  void reloadFromFile_data() {
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QSize>("resolution");
    QTest::addColumn<QByteArray>("replacement");  // the file's text instead, when given
    QTest::addColumn<bool>("loaded");
    const QSize frame(kFrame.width, kFrame.height);
    QTest::newRow("matching") << "PelmarCameraCalibrationSettings" << frame << QByteArray() << true;
    QTest::newRow("other identifier") << "Other" << frame << QByteArray() << false;
    QTest::newRow("other resolution")
        << "PelmarCameraCalibrationSettings" << QSize(640, 480) << QByteArray() << false;
    QTest::newRow("three numbers")
        << "" << frame
        << QByteArray("<?xml version=\"1.0\"?>\n<opencv_storage>\n<identifier>"
                      "PelmarCameraCalibrationSettings</identifier>\n"
                      "<resolution>320 240 1</resolution>\n</opencv_storage>\n")
        << false;
    QTest::newRow("unparsable") << "" << frame << QByteArray("<opencv_storage><a>") << false;
    QTest::newRow("no matrices")
        << "" << frame
        << QByteArray("<?xml version=\"1.0\"?>\n<opencv_storage>\n<identifier>"
                      "PelmarCameraCalibrationSettings</identifier>\n"
                      "<resolution>320 240</resolution>\n</opencv_storage>\n")
        << false;
  }
  void reloadFromFile() {
    QFETCH(QString, identifier);
    QFETCH(QSize, resolution);
    QFETCH(QByteArray, replacement);
    QFETCH(bool, loaded);
    startWebcam({m_views.view(0)});
    if (replacement.isEmpty())
      writeCalibFile(calibFile(), identifier, cv::Size(resolution.width(), resolution.height()));
    else {
      QFile file(calibFile());
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(replacement);
    }
    ui().newBtn->click();
    ui().cancelBtn->click();
    expectIdle();
    QCOMPARE(calib().isValid, loaded);
    QCOMPARE(ui().exportBtn->isEnabled(), loaded);
    if (loaded) {
      QCOMPARE(calib().filePath, calibFile());
      QCOMPARE(sm()->m_webcam->m_calibrationMapX.size(), kFrame);
    }
    QCOMPARE(f.messages(), QStringList());
  }

  // Switching the group off stops the correction at once; on again, it
  // corrects with what is in force; on with nothing in force, it loads.
  void theGroupSwitchesTheCorrection() {
    startWebcam({m_views.view(0), m_views.view(1), m_views.view(2), m_views.view(3)});
    writeCalibFile(calibFile(), "PelmarCameraCalibrationSettings", kFrame);
    ui().groupBox->setChecked(false);
    QVERIFY(!calib().isValid);
    ui().groupBox->setChecked(true);
    QVERIFY(calib().isValid && calib().isEnabled);
    sm()->onTimeout();
    QVERIFY(sm()->m_webcam->m_useCalibration);
    ui().groupBox->setChecked(false);
    sm()->onTimeout();
    QVERIFY(!sm()->m_webcam->m_useCalibration);
    QVERIFY(calib().isValid);
    QVERIFY(!sm()->m_webcam->m_calibrationMapX.empty());
  }

  void anEmptyCameraNameLoadsNothing() {
    startWebcam({m_views.view(0)});
    writeCalibFile(calibFolder() + "/" + QHostInfo::localHostName() + "__320 x 240.xml",
                   "PelmarCameraCalibrationSettings", kFrame);
    nameCamera("", "320 x 240");
    ui().cancelBtn->click();
    QVERIFY(!calib().isValid);
  }

  // Import checks the file, asks before replacing a calibration in force,
  // copies it over the current camera's file and loads it.
  void importChecksTheFile_data() {
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QSize>("resolution");
    QTest::addColumn<QString>("message");  // after the chosen path
    const QSize frame(kFrame.width, kFrame.height);
    QTest::newRow("other identifier")
        << "Other" << frame << ": Identifier does not match";
    QTest::newRow("other resolution")
        << "PelmarCameraCalibrationSettings" << QSize(640, 480) << ": Resolution does not match";
    QTest::newRow("other camera, same resolution")
        << "PelmarCameraCalibrationSettings" << frame << "";
  }
  void importChecksTheFile() {
    QFETCH(QString, identifier);
    QFETCH(QSize, resolution);
    QFETCH(QString, message);
    startWebcam({m_views.view(0)});
    const QString chosen = m_dir.filePath("Other Camera.xml");
    writeCalibFile(chosen, identifier, cv::Size(resolution.width(), resolution.height()), 300);
    RkGui::ScriptedAnswers::pushText(chosen);
    ui().loadBtn->click();
    if (!message.isEmpty()) {
      QCOMPARE(said(), QStringList(chosen + message));
      QVERIFY(!QFile::exists(calibFile()));
      QVERIFY(!calib().isValid);
    } else {
      QCOMPARE(said(), QStringList());  // nothing in force: no question
      QCOMPARE(bytes(calibFile()), bytes(chosen));
      QVERIFY(calib().isValid);
      QCOMPARE(sm()->m_webcam->m_calibrationMapX.size(), kFrame);
    }
    QFile::remove(chosen);
  }

  void importAsksBeforeReplacing_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("OK") << 1 << true;
    QTest::newRow("Cancel") << 2 << false;
  }
  void importAsksBeforeReplacing() {
    QFETCH(int, answer);
    QFETCH(bool, replaced);
    startWebcam({m_views.view(0)});
    writeCalibFile(calibFile(), "PelmarCameraCalibrationSettings", kFrame, 280);
    ui().cancelBtn->click();
    QVERIFY(calib().isValid);
    const QByteArray before = bytes(calibFile());
    const QString chosen    = m_dir.filePath("import.xml");
    writeCalibFile(chosen, "PelmarCameraCalibrationSettings", kFrame, 300);
    RkGui::ScriptedAnswers::pushText(chosen);
    RkGui::ScriptedAnswers::push(answer);
    ui().loadBtn->click();
    QCOMPARE(f.messages().last(), QString("Overwriting the current calibration. Are you sure?"));
    QCOMPARE(bytes(calibFile()), replaced ? bytes(chosen) : before);
    QVERIFY(calib().isValid);
    QFile::remove(chosen);
  }

  // With the group off the copied file waits for the group to go on.
  void importWithTheGroupOffWaits() {
    startWebcam({m_views.view(0)});
    ui().groupBox->setChecked(false);
    const QString chosen = m_dir.filePath("waiting.xml");
    writeCalibFile(chosen, "PelmarCameraCalibrationSettings", kFrame);
    RkGui::ScriptedAnswers::pushText(chosen);
    // The switched-off group disables its buttons: the slot is reached as
    // another caller would.
    m_panel->onCalibLoadBtnClicked();
    QVERIFY(QFile::exists(calibFile()));
    QVERIFY(!calib().isValid);
    ui().groupBox->setChecked(true);
    QVERIFY(calib().isValid);
    QFile::remove(chosen);
  }

  // Both dialogs start in the calibration folder: a bare name is taken there.
  void dialogsOpenInTheCalibrationFolder() {
    startWebcam({m_views.view(0)});
    writeCalibFile(calibFolder() + "/shared.xml", "PelmarCameraCalibrationSettings", kFrame);
    RkGui::ScriptedAnswers::pushText("shared.xml");
    ui().loadBtn->click();
    QVERIFY(calib().isValid);
    QCOMPARE(bytes(calibFile()), bytes(calibFolder() + "/shared.xml"));

    RkGui::ScriptedAnswers::pushText("exported");
    ui().exportBtn->click();
    QCOMPARE(bytes(calibFolder() + "/exported.xml"), bytes(calibFile()));
    QCOMPARE(said(), QStringList());
  }

  void exportCopiesTheFileInForce() {
    startWebcam({m_views.view(0)});
    writeCalibFile(calibFile(), "PelmarCameraCalibrationSettings", kFrame);
    ui().cancelBtn->click();
    QVERIFY(calib().isValid);
    const QString target = m_dir.filePath("out.xml");
    RkGui::ScriptedAnswers::pushText(target);
    ui().exportBtn->click();
    QCOMPARE(bytes(target), bytes(calibFile()));

    QCOMPARE(said(), QStringList());
    QFile::remove(target);

    // Without the file on disk not even the dialog opens.
    QFile::remove(calibFile());
    RkGui::ScriptedAnswers::clear();
    ui().exportBtn->click();
    QCOMPARE(f.messages(), QStringList());
  }

  void readmeOpensWhenShipped() {
    QAction *readmeAction = nullptr;
    for (QAction *action : ui().groupBox->actions())
      if (action->text() == "Open Readme.txt for Camera calibration...") readmeAction = action;
    QVERIFY(readmeAction);
    m_opened.clear();
    readmeAction->trigger();
    QVERIFY(m_opened.urls().isEmpty());
    QFile readme(calibFolder() + "/readme.txt");
    QVERIFY(readme.open(QIODevice::WriteOnly));
    readme.close();
    readmeAction->trigger();
    QCOMPARE(m_opened.urls(), QList<QUrl>{QUrl::fromLocalFile(calibFolder() + "/readme.txt")});
  }

  // The shipped pattern is the board the calibration looks for.
  void theShippedPatternHasTheBoard() {
    const QString shipped = QFINDTESTDATA("../../stuff/library/camera calibration/checkerboard.tif");
    QVERIFY(!shipped.isEmpty());
    cv::Mat pattern = cv::imread(shipped.toStdString(), cv::IMREAD_GRAYSCALE);
    cv::resize(pattern, pattern, cv::Size(), 0.25, 0.25, cv::INTER_AREA);
    std::vector<cv::Point2f> corners;
    QVERIFY(cv::findChessboardCorners(pattern, cv::Size(10, 7), corners,
                                      cv::CALIB_CB_ADAPTIVE_THRESH | cv::CALIB_CB_FILTER_QUADS));
  }

  // A DSLR is calibrated on its live-view frames; its full-resolution
  // pictures get maps of their own size, and an image of a size no map was
  // made for is left as it is.
  void dslrPicturesGetMapsOfTheirOwnSize() {
    EdsSimCamera *camera = EdsSimulation::addCamera("Canon EOS 5D");
    camera->setUInt(kEdsPropID_Evf_OutputDevice, 1);
    camera->evfCoordinateSystem = {640, 480};
    sm()->changeCameras(1, CanonDSLR, 0);
    Canon::instance()->m_eventTimer->stop();
    QVERIFY(sm()->toggleLiveView());
    sm()->m_timer->stop();
    Canon::instance()->onTimeout();
    auto jpeg = [](const cv::Mat &view) {
      std::vector<uchar> buffer;
      cv::imencode(".jpg", view, buffer, {cv::IMWRITE_JPEG_QUALITY, 95});
      return std::string(buffer.begin(), buffer.end());
    };
    camera->evfJpeg = jpeg(m_views.view(0));
    sm()->onTimeout();
    QVERIFY(sm()->m_hasLiveViewImage);
    nameCamera("Canon EOS 5D", "");
    ui().newBtn->click();
    for (int i = 0; i < 10; ++i) {
      camera->evfJpeg = jpeg(m_views.view(i));
      captureOne();
      QVERIFY(!calib().captureCue);
    }
    QVERIFY(calib().isValid);
    Canon *canon = Canon::instance();
    QCOMPARE(canon->m_calibrationMapX.size(), kFrame);
    QCOMPARE(canon->m_calibrationFullMapX.size(), cv::Size(640, 480));
    QCOMPARE(canon->m_calibrationFullMapY.size(), cv::Size(640, 480));

    cv::FileStorage fs(calibFile("Canon EOS 5D", "").toStdString(), cv::FileStorage::READ);
    cv::Size size;
    fs["resolution"] >> size;
    QCOMPARE(size, kFrame);

    // Another size than both: untouched.
    cv::Mat odd(100, 100, CV_8UC4, cv::Scalar(1, 2, 3, 4));
    const cv::Mat before = odd.clone();
    canon->undistortBySize(odd);
    QCOMPARE(cv::norm(odd, before, cv::NORM_INF), 0.0);
    cv::Mat full(480, 640, CV_8UC4);
    cv::randu(full, cv::Scalar::all(0), cv::Scalar::all(255));
    const cv::Mat uncorrected = full.clone();
    canon->undistortBySize(full);
    QVERIFY(cv::norm(full, uncorrected, cv::NORM_INF) > 0);
  }
};

QTEST_MAIN(TestStopMotionControllerCalibration)
#include "tst_stopmotioncontroller_calibration.moc"
