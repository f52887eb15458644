// The Tests page: the shots of the level's test folder with the camera
// settings of the sidecar file as tooltips, their rows, a click opening a
// shot, and a shot the engine takes showing up.

#include "cellfixture.h"
#include "recordedwebcam.h"

#include "filefield.h"
#include "flipbook.h"
#include "levelnamelineedit.h"
#include "recentfiles.h"
#include "stopmotion.h"
#include "stopmotioncontroller.h"
#include "tiio.h"
#include "webcam.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <opencv2/videoio.hpp>

#include <memory>

namespace {

// A shot's picture, its thumbnail (none when the width is 0) and nothing more.
struct ShotFile {
  QString name;
  int thumbWidth;
};

const char *const kSidecar = R"(<?xml version="1.0" encoding="UTF-8"?>
<body>
    <Test_0>
        <Webcam>yes</Webcam>
        <CameraName>Desk Cam</CameraName>
        <CameraResolutionX>640</CameraResolutionX>
        <CameraResolutionY>480</CameraResolutionY>
    </Test_0>
    <Test_1>
        <Webcam>no</Webcam>
        <CameraName>DSLR</CameraName>
        <Aperture>5.6</Aperture>
        <ShutterSpeed>1/60</ShutterSpeed>
        <ISO>400</ISO>
        <PictureStyle>Neutral</PictureStyle>
        <ImageQuality>Fine</ImageQuality>
        <ImageSize>Large</ImageSize>
        <WhiteBalance>Color Temperature</WhiteBalance>
        <ColorTemperature>5200</ColorTemperature>
    </Test_1>
    <Test_2>
        <Webcam>no</Webcam>
        <CameraName>DSLR</CameraName>
        <Aperture>8</Aperture>
        <WhiteBalance>Daylight</WhiteBalance>
        <ColorTemperature>5200</ColorTemperature>
    </Test_2>
</body>
)";

const QString kWebcamTip = "Desk Cam\nWidth: 640\nHeight: 480";
const QString kTemperatureTip =
    "DSLR\nAperture: 5.6\nShutter Speed: 1/60\nISO: 400\nPicture Style: Neutral\nImage Quality: "
    "Fine\nImage Size: Large\nWhite Balance: Color Temperature\nColor Temperature: 5200";
const QString kDaylightTip =
    "DSLR\nAperture: 8\nShutter Speed: \nISO: \nPicture Style: \nImage Quality: \nImage Size: "
    "\nWhite Balance: Daylight";

}  // namespace

class TestTestShots : public QObject {
  Q_OBJECT
  CellFixture f;
  QTemporaryDir m_dir;
  std::unique_ptr<StopMotionController> m_panel;

  StopMotion *sm() const { return StopMotion::instance(); }

  QString saveIn() const {
    return m_dir.filePath(QString("%1-%2")
                              .arg(QTest::currentTestFunction(), QTest::currentDataTag())
                              .replace(' ', '_'));
  }
  QString testsFolder(const QString &level) const { return saveIn() + "/" + level + "_Tests"; }

  // The test folder of level as the engine leaves it; sidecar empty: none.
  void writeShots(const QString &level, const QList<ShotFile> &shots, const QByteArray &sidecar) {
    const QString folder = testsFolder(level);
    QVERIFY(QDir().mkpath(folder + "/Thumbs"));
    QImage picture(32, 24, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    for (const ShotFile &shot : shots) {
      QVERIFY(picture.save(folder + "/" + shot.name, "JPG"));
      if (shot.thumbWidth > 0) {
        QImage thumb(shot.thumbWidth, shot.thumbWidth * 3 / 4, QImage::Format_RGB32);
        thumb.fill(Qt::darkRed);
        QVERIFY(thumb.save(folder + "/Thumbs/" + shot.name, "JPG"));
      }
    }
    if (!sidecar.isEmpty()) {
      QFile file(folder + "/" + level + "_tests.xml");
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(sidecar);
    }
  }
  // n shots of level with thumbnails thumbWidth wide.
  void writeNumberedShots(const QString &level, int n, int thumbWidth) {
    QList<ShotFile> shots;
    for (int i = 0; i < n; ++i) shots.append({QString("%1+%2.jpg").arg(level).arg(i), thumbWidth});
    writeShots(level, shots, kSidecar);
  }

  void showLevel(const QString &level) {
    m_panel->m_saveInFileFld->setPath(saveIn());
    m_panel->m_levelNameEdit->setText(level);
    m_panel->onRefreshTests();
  }

  QStringList listedNames() const {
    QStringList names;
    for (const TFilePath &path : m_panel->m_testFullResListVector)
      names << QFileInfo(path.getQString()).fileName();
    return names;
  }
  // The buttons of each row as the page shows them, top to bottom.
  QList<QList<QPushButton *>> shownRows() const {
    QList<QList<QPushButton *>> rows;
    QVBoxLayout *inside = m_panel->m_testsInsideLayout;
    for (int i = 0; i < inside->count(); ++i) {
      QHBoxLayout *row = qobject_cast<QHBoxLayout *>(inside->itemAt(i)->layout());
      if (!row) continue;
      QList<QPushButton *> buttons;
      for (int j = 0; j < row->count(); ++j)
        buttons << qobject_cast<QPushButton *>(row->itemAt(j)->widget());
      rows << buttons;
    }
    return rows;
  }
  QList<int> rowSizes() const {
    QList<int> sizes;
    for (const auto &row : shownRows()) sizes << row.size();
    return sizes;
  }
  QList<QPushButton *> shownButtons() const {
    QList<QPushButton *> all;
    for (const auto &row : shownRows()) all << row;
    return all;
  }

private slots:
  void initTestCase() {
    f.initProgram();
    Tiio::defineStd();
    QVERIFY(m_dir.isValid());
  }
  void cleanupTestCase() {
    sm()->disconnectAllCameras();
    Webcam::setCaptureOpener(Webcam::CaptureOpener());
    f.cleanupProgram();
  }
  void init() {
    f.newScene();
    m_panel = std::make_unique<StopMotionController>();
    QVERIFY(m_panel->m_testsInsideLayout);
    QVERIFY(QDir().mkpath(saveIn()));
  }
  void cleanup() { m_panel.reset(); }

  // Only jpg files with a thumbnail are listed, in the folder's order; the
  // last "+" of a name gives the number of its sidecar entry.
  void listsShotsWithTheirCameraSettings() {
    writeShots("A+B",
               {{"A+B+0.jpg", 40},
                {"A+B+1.jpg", 40},
                {"A+B+2.jpg", 40},
                {"A+B+3.jpg", 40},  // no sidecar entry
                {"A+B+4.jpg", 0},   // no thumbnail
                {"A+B+5.png", 40},
                {"plain.jpg", 40}},  // no "+"
               kSidecar);
    QFile notes(testsFolder("A+B") + "/notes.txt");
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.close();

    showLevel("A+B");
    QCOMPARE(listedNames(),
             (QStringList{"A+B+0.jpg", "A+B+1.jpg", "A+B+2.jpg", "A+B+3.jpg", "plain.jpg"}));
    const QStringList tips{kWebcamTip, kTemperatureTip, kDaylightTip, QString(), QString()};
    QCOMPARE(m_panel->m_testTooltips, tips);
    QCOMPARE(m_panel->m_testImages.size(), 5);
    QCOMPARE(m_panel->m_testImages.first().size(), QSize(40, 30));

    QStringList shownTips;
    for (QPushButton *button : shownButtons()) {
      shownTips << button->toolTip();
      QCOMPARE(button->size(), QSize(60, 50));
      QCOMPARE(button->iconSize(), QSize(40, 30));
    }
    QCOMPARE(shownTips, tips);
  }

  // A sidecar that is missing or broken leaves the shots without tooltips.
  void sidecarProblems_data() {
    QTest::addColumn<QByteArray>("sidecar");
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("not xml") << QByteArray("<body><Test_0><Webcam>yes</Web");
    QTest::newRow("other level's numbers") << QByteArray("<body><Test_7/></body>");
  }
  void sidecarProblems() {
    QFETCH(QByteArray, sidecar);
    writeShots("L", {{"L+0.jpg", 40}, {"L+1.jpg", 40}}, sidecar);
    showLevel("L");
    QCOMPARE(listedNames(), (QStringList{"L+0.jpg", "L+1.jpg"}));
    QCOMPARE(m_panel->m_testTooltips, (QStringList{QString(), QString()}));
  }

  // Rows hold m_testsImagesPerRow buttons in list order; 0 puts each alone.
  void rowsFollowTheCountPerRow_data() {
    QTest::addColumn<int>("perRow");
    QTest::addColumn<QList<int>>("rows");
    QTest::newRow("none per row") << 0 << QList<int>{1, 1, 1, 1, 1, 1, 1};
    QTest::newRow("one") << 1 << QList<int>{1, 1, 1, 1, 1, 1, 1};
    QTest::newRow("three") << 3 << QList<int>{3, 3, 1};
    QTest::newRow("seven") << 7 << QList<int>{7};
    QTest::newRow("more than shots") << 10 << QList<int>{7};
  }
  void rowsFollowTheCountPerRow() {
    QFETCH(int, perRow);
    QFETCH(QList<int>, rows);
    writeNumberedShots("R", 7, 100);
    const int otherButtons = m_panel->findChildren<QPushButton *>().size() - shownButtons().size();
    m_panel->resize(500, 400);
    showLevel("R");
    // The refresh fits the panel's width: 500 / 100.
    QCOMPARE(m_panel->m_testsImagesPerRow, 5);
    QCOMPARE(rowSizes(), (QList<int>{5, 2}));

    m_panel->m_testsImagesPerRow = perRow;
    m_panel->reflowTestShots();
    QCOMPARE(rowSizes(), rows);
    QStringList tips;
    for (QPushButton *button : shownButtons()) tips << button->toolTip();
    QCOMPARE(tips, m_panel->m_testTooltips);
    // The rows come before the page's closing stretch.
    QVBoxLayout *inside = m_panel->m_testsInsideLayout;
    QVERIFY(inside->itemAt(inside->count() - 1)->spacerItem());
    // Nothing of an earlier layout stays behind.
    QCOMPARE(m_panel->findChildren<QPushButton *>().size() - shownButtons().size(), otherButtons);
  }

  // Nothing is listed without a level name or a test folder, and what an
  // earlier refresh showed goes.
  void nothingToList_data() {
    QTest::addColumn<QString>("level");
    QTest::newRow("no level name") << "";
    QTest::newRow("no test folder") << "Other";
  }
  void nothingToList() {
    QFETCH(QString, level);
    writeNumberedShots("S", 3, 40);
    showLevel("S");
    QCOMPARE(shownButtons().size(), 3);
    showLevel(level);
    QVERIFY(m_panel->m_testFullResListVector.isEmpty());
    QVERIFY(m_panel->m_testImages.isEmpty());
    QVERIFY(m_panel->m_testTooltips.isEmpty());
    QVERIFY(m_panel->m_testHBoxes.isEmpty());
    QVERIFY(shownRows().isEmpty());
  }

  // A first thumbnail that does not load keeps the count per row and gives
  // 20 x 20 buttons.
  void unreadableFirstThumbnail() {
    writeNumberedShots("U", 2, 40);
    QFile broken(testsFolder("U") + "/Thumbs/U+0.jpg");
    QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("not a picture");
    broken.close();
    m_panel->m_testsImagesPerRow = 1;
    m_panel->resize(500, 400);
    showLevel("U");
    QCOMPARE(m_panel->m_testsImagesPerRow, 1);
    QCOMPARE(listedNames(), (QStringList{"U+0.jpg", "U+1.jpg"}));
    QCOMPARE(rowSizes(), (QList<int>{1, 1}));
    for (QPushButton *button : shownButtons()) QCOMPARE(button->size(), QSize(20, 20));
  }

  // A click opens that shot in a flipbook.
  void clickOpensTheShot() {
    writeNumberedShots("C", 3, 40);
    showLevel("C");
    QPushButton *second = shownButtons().value(1);
    QVERIFY(second);
    const TFilePath shot = m_panel->m_testFullResListVector[1];
    QCOMPARE(QFileInfo(shot.getQString()).fileName(), QString("C+1.jpg"));
    QTest::mouseClick(second, Qt::LeftButton);
    QCOMPARE(RecentFiles::instance()->getFilePath(0, RecentFiles::Flip), shot.getQString());
    bool shown = false;
    for (QWidget *widget : QApplication::allWidgets())
      if (FlipBook *flipbook = qobject_cast<FlipBook *>(widget))
        for (const FlipBook::Level &level : flipbook->m_levels) shown |= level.m_fp == shot;
    QVERIFY(shown);
  }

  // The "Test Shot" button asks the engine, whose new shot the page lists.
  void takenShotIsListed() {
    const QString video = m_dir.filePath("camera.avi");
    QVERIFY(recordedwebcam::writeVideo(video, cv::Scalar(40, 90, 160), 20));
    recordedwebcam::useVideo(video);

    // Without a camera the engine refuses and nothing is listed.
    RkGui::ScriptedAnswers::clear();
    QTest::mouseClick(m_panel->m_takeTestButton, Qt::LeftButton);
    QCOMPARE(f.messages(), QStringList{"No camera selected."});
    QVERIFY(m_panel->m_testFullResListVector.isEmpty());

    sm()->setReviewTimeDSec(0);
    sm()->setFilePath(saveIn());
    sm()->changeCameras(0, Web, 0);
    QVERIFY(sm()->toggleLiveView());
    sm()->m_timer->stop();
    sm()->onTimeout();
    sm()->updateLevelNameAndFrame(L"T");
    m_panel->m_saveInFileFld->setPath(saveIn());
    m_panel->m_levelNameEdit->setText("T");

    QTest::mouseClick(m_panel->m_takeTestButton, Qt::LeftButton);
    QCOMPARE(listedNames(), QStringList{"T+0.jpg"});
    const Webcam *webcam = sm()->m_webcam;
    QCOMPARE(m_panel->m_testTooltips, QStringList{QString("%1\nWidth: %2\nHeight: %3")
                                                      .arg(webcam->m_webcamDescription)
                                                      .arg(webcam->m_webcamWidth)
                                                      .arg(webcam->m_webcamHeight)});
    QCOMPARE(shownButtons().size(), 1);
    sm()->toggleLiveView();
    sm()->disconnectAllCameras();
  }
};

QTEST_MAIN(TestTestShots)
#include "tst_stopmotioncontroller_testshots.moc"
