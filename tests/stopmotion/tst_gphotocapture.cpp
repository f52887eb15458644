// A gphoto camera that shoots: its settings, live view, releases, events and
// the capture of its pictures into a level. The directory camera on a folder
// of the test is the camera libgphoto2 talks to for files; what it cannot do
// (settings, previews, shutter, events) comes from the scripted seam.

#include "cellfixture.h"

#include "gphotocam.h"
#include "gphotoeventlogpopup.h"
#include "levelproperties.h"
#include "scriptedgphoto.h"
#include "stopmotion.h"
#include "tiio.h"
#include "txshsimplelevel.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextEdit>

class TestGPhotoCapture : public QObject {
  Q_OBJECT
  CellFixture f;
  QTemporaryDir m_dir;
  ScriptedGPhoto *m_fake = nullptr;
  GPhotoEventLogPopup *m_log = nullptr;

  GPhotoCam *cam() const { return GPhotoCam::instance(); }
  StopMotion *sm() const { return StopMotion::instance(); }
  QString cameraDir() const { return m_dir.filePath("card"); }
  QString saveIn() const { return m_dir.filePath("shots"); }

  static QByteArray jpeg(int w, int h, QColor color) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 90);
    return bytes;
  }
  static void writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  // A camera of this maker and model, taken, set up and in session.
  void openCamera(const QString &maker, const QString &model) {
    m_fake->add("status", "manufacturer", GP_WIDGET_TEXT, maker);
    m_fake->add("status", "cameramodel", GP_WIDGET_TEXT, model);
    cam()->setCalls(m_fake);
    QVERIFY(cam()->takeCamera("Directory Browse", "disk:" + cameraDir()));
    QVERIFY(cam()->initializeCamera());
    QVERIFY(cam()->openCameraSession());
    cam()->m_eventTimer->stop();  // the test ticks by hand
    cam()->m_cameraName         = model;
    sm()->m_currentCameraType   = GPhoto;
    m_log->onClearButtonPressed();  // the directory camera reports what it cannot do
  }

private slots:
  void initTestCase() {
    f.initProgram();
    Tiio::defineStd();
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir().mkpath(cameraDir()));
    QVERIFY(QDir().mkpath(saveIn()));
    StopMotion::instance();
    m_log = new GPhotoEventLogPopup();
  }
  void cleanupTestCase() {
    GPhotoEventLogManager::instance()->setGPhotoEventLogPopup(nullptr);
    delete m_log;
    f.cleanupProgram();
  }
  void init() {
    f.newScene();
    m_fake = new ScriptedGPhoto;
    sm()->setReviewTimeDSec(0);
    sm()->setFilePath(saveIn());
    sm()->setFileType("jpg");
    m_log->onClearButtonPressed();
    m_log->m_lastMsg.clear();
  }
  void cleanup() {
    sm()->m_dslrDownloadTimeoutMs = 30000;
    if (sm()->m_liveViewStatus > 0) sm()->toggleLiveView();
    cam()->setLiveViewOffset(0);
    cam()->m_zooming = cam()->m_pickLiveViewZoom = false;
    cam()->m_liveViewZoom                        = 1;
    cam()->m_zoomRect                            = TRect(0, 0, 0, 0);
    cam()->m_liveViewZoomPickPoint               = TPointD(0, 0);
    sm()->disconnectAllCameras();
    cam()->closeAll();
    cam()->m_sessionOpen = false;
    cam()->setCalls(nullptr);
    delete m_fake;
    m_fake = nullptr;
  }

  void makersChooseTheirKeys_data() {
    QTest::addColumn<QString>("maker");
    QTest::addColumn<QString>("battery");
    QTest::addColumn<QString>("focusDrive");
    QTest::addColumn<QString>("viewfinder");
    QTest::addColumn<bool>("pictureStyle");
    QTest::addColumn<bool>("colorTemperature");
    QTest::newRow("Canon") << "Canon Inc." << "batterylevel" << "manualfocusdrive"
                           << "viewfinder" << true << true;
    QTest::newRow("case matters") << "NIKON CORPORATION" << "Battery Level"
                                  << "manualfocusdrive" << "viewfinder" << false << true;
    QTest::newRow("Nikon") << "Nikon" << "batterylevel" << "manualfocusdrive" << "viewfinder"
                           << false << false;
    QTest::newRow("Sony") << "Sony Corporation" << "batterylevel" << "zoom" << "movie" << false
                          << true;
    QTest::newRow("unknown") << "Fujifilm" << "Battery Level" << "manualfocusdrive"
                             << "viewfinder" << false << true;
  }
  void makersChooseTheirKeys() {
    QFETCH(QString, maker);
    QFETCH(QString, battery);
    QFETCH(QString, focusDrive);
    QFETCH(QString, viewfinder);
    QFETCH(bool, pictureStyle);
    QFETCH(bool, colorTemperature);
    cam()->loadCameraConfigKeys(maker);
    const GPConfigKeys &k = cam()->m_configKeys;
    QCOMPARE(QString(k.batteryLevelKey), battery);
    QCOMPARE(QString(k.manualFocusDriveKey), focusDrive);
    QCOMPARE(QString(k.viewfinderKey), viewfinder);
    QCOMPARE(k.pictureStyleKey != nullptr, pictureStyle);
    QCOMPARE(k.colorTemperatureKey != nullptr, colorTemperature);
  }

  void settingsAreReadAndWritten_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("read");
    QTest::addColumn<QString>("write");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("after");
    QTest::newRow("range third") << int(GP_WIDGET_RANGE) << "0.3333333" << "0.333333" << "2"
                                 << true << "2";
    QTest::newRow("range hundred") << int(GP_WIDGET_RANGE) << "100" << "100" << "50" << true
                                   << "50";
    QTest::newRow("range above top") << int(GP_WIDGET_RANGE) << "100" << "100" << "101" << false
                                     << "100";
    QTest::newRow("range not a number") << int(GP_WIDGET_RANGE) << "100" << "100" << "bright"
                                        << false << "100";
    QTest::newRow("menu choice") << int(GP_WIDGET_MENU) << "Auto" << "Auto" << "Daylight" << true
                                 << "Daylight";
    QTest::newRow("menu other case") << int(GP_WIDGET_MENU) << "Auto" << "Auto" << "daylight"
                                     << false << "Auto";
    QTest::newRow("radio no choice") << int(GP_WIDGET_RADIO) << "Auto" << "Auto" << "Tungsten"
                                     << false << "Auto";
    QTest::newRow("text") << int(GP_WIDGET_TEXT) << "owner" << "owner" << "studio" << true
                          << "studio";
    QTest::newRow("toggle") << int(GP_WIDGET_TOGGLE) << "0" << "0" << "1" << true << "1";
  }
  void settingsAreReadAndWritten() {
    QFETCH(int, type);
    QFETCH(QString, value);
    QFETCH(QString, read);
    QFETCH(QString, write);
    QFETCH(bool, written);
    QFETCH(QString, after);
    openCamera("Nikon", "D750");
    m_fake->add("settings", "setting", CameraWidgetType(type), value,
                {"Auto", "Daylight", "Cloudy"});
    m_fake->find("setting")->top  = 100;
    m_fake->find("setting")->step = 1;
    QCOMPARE(cam()->getCameraConfigValue("setting"), read);
    m_fake->calls.clear();
    QCOMPARE(cam()->setCameraConfigValue("setting", write), written);
    // A refused value never reaches the camera.
    QCOMPARE(m_fake->calls.isEmpty(), !written);
    QCOMPARE(m_fake->find("setting")->value, after);
  }

  void settingsOutsideTheMakersKeys() {
    openCamera("Nikon", "D750");
    m_fake->add("settings", "picturestyle", GP_WIDGET_MENU, "Standard", {"Standard"});
    QCOMPARE(cam()->getCurrentPictureStyle(), QString("-"));
    QVERIFY(!cam()->setPictureStyle("Standard"));
    QVERIFY(cam()->getAvailablePictureStyles());
    QVERIFY(cam()->getPictureStyleOptions().isEmpty());
    QCOMPARE(cam()->getCameraConfigValue("nothing"), QString("-"));
  }

  void settingsFoundInTheTreeByNameOrLabel() {
    openCamera("Olympus", "E-M1");  // default row: battery by its label
    m_fake->add("status", "batterylevel", GP_WIDGET_TEXT, "80%", {}, "Battery Level");
    m_fake->add("settings", "iso", GP_WIDGET_RADIO, "200", {"100", "200", "400"});
    m_fake->singleConfig = false;
    QCOMPARE(cam()->getCurrentBatteryLevel(), QString("80%"));
    QCOMPARE(cam()->getCurrentIso(), QString("200"));
    QVERIFY(cam()->getAvailableIso());
    QCOMPARE(cam()->getIsoOptions(), (QStringList{"100", "200", "400"}));
    QVERIFY(cam()->setIso("400"));
    QCOMPARE(cam()->m_displayedIso, QString("400"));
  }

  void liveViewOffsetShiftsTheShutter_data() {
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("speed");
    QTest::addColumn<QString>("written");
    QTest::newRow("+2 from the second") << 2 << "1/30" << "1/15";
    QTest::newRow("-2 from the last") << -2 << "1/125" << "1/125";
    QTest::newRow("+1 not in the list") << 1 << "2" << "1/15";
    QTest::newRow("-1 from the first") << -1 << "1/15" << "1/30";
    QTest::newRow("no offset") << 0 << "1/60" << "1/60";
  }
  void liveViewOffsetShiftsTheShutter() {
    QFETCH(int, offset);
    QFETCH(QString, speed);
    QFETCH(QString, written);
    openCamera("Nikon", "D750");
    const QStringList speeds{"1/15", "1/30", "1/60", "1/125"};
    m_fake->add("settings", "shutterspeed", GP_WIDGET_RADIO, "1/60", speeds + QStringList{"2"});
    cam()->m_shutterSpeedOptions = speeds;
    cam()->setLiveViewOffset(offset);
    QVERIFY(cam()->setShutterSpeed(speed));
    QCOMPARE(m_fake->find("shutterspeed")->value, written);
    QCOMPARE(cam()->m_displayedShutterSpeed, speed);
    QCOMPARE(cam()->getCurrentShutterSpeed(), speed);
    QCOMPARE(cam()->m_realShutterSpeed, written);
  }

  void listAllConfigs() {
    m_log->onListAllConfigButtonPressed();
    QCOMPARE(m_log->logText(), QString("List All Configs: No camera detected."));
    m_log->onClearButtonPressed();
    openCamera("Canon Inc.", "Canon EOS 5D");
    m_fake->add("settings", "clock", GP_WIDGET_DATE, "0");
    m_fake->add("settings", "focus", GP_WIDGET_RANGE, "3");
    m_fake->find("focus")->top  = 10;
    m_fake->find("focus")->step = 0.5;
    m_fake->add("capture", "aperture", GP_WIDGET_MENU, "5.6", {"4", "5.6"}, "Aperture");
    m_log->onListAllConfigButtonPressed();
    const QString epoch =
        QDateTime::fromSecsSinceEpoch(0).toLocalTime().toString("yyyy-MM-dd HH:mm:ss");
    const QStringList lines{"========== All Configs ==========",
                            "/main/status/manufacturer", "Label: manufacturer", "Readonly: 0",
                            "Type: TEXT", "Current: Canon Inc.", "-----",
                            "/main/status/cameramodel", "Label: cameramodel", "Readonly: 0",
                            "Type: TEXT", "Current: Canon EOS 5D", "-----",
                            "/main/settings/clock", "Label: clock", "Readonly: 0", "Type: DATE",
                            "Current: 0", "Printable: " + epoch, "-----",
                            "/main/settings/focus", "Label: focus", "Readonly: 0",
                            "Type: RANGE", "Current: 3", "Bottom: 0", "Top: 10", "Step: 0.5",
                            "-----", "/main/capture/aperture", "Label: Aperture", "Readonly: 0",
                            "Type: MENU", "Current: 5.6", "Choice 1: 4", "Choice 2: 5.6",
                            "================================="};
    QCOMPARE(m_log->logText().split('\n'), lines);
  }

  void eventCodes_data() {
    QTest::addColumn<QString>("maker");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");
    QTest::newRow("standard first") << "Canon" << "PTP Property d102 5001 changed" << 1;
    QTest::newRow("canon shutter") << "Canon Inc." << "PTP Property d102 changed" << 6;
    QTest::newRow("nikon ignores canon") << "Nikon" << "PTP Property d102 changed" << 0;
    QTest::newRow("nikon iso") << "Nikon Corporation" << "d100" << 8;
    QTest::newRow("olympus quality") << "OLYMPUS" << "d00d" << 0;
    QTest::newRow("panasonic mode") << "Panasonic" << "02000080" << 7;
    QTest::newRow("sony battery") << "Sony" << "d6f1" << 1;
    QTest::newRow("unknown maker") << "Leica" << "d102" << 0;
  }
  void eventCodes() {
    QFETCH(QString, maker);
    QFETCH(QString, text);
    QFETCH(int, code);
    QCOMPARE(checkEventCode(maker, text.toUtf8().constData()), code);
  }

  void propertyEventsBecomeSignals_data() {
    QTest::addColumn<QString>("maker");
    QTest::addColumn<int>("emitted");
    QTest::newRow("Canon reads the speed") << "Canon Inc." << 1;
    QTest::newRow("Nikon has no such code") << "Nikon" << 0;
  }
  void propertyEventsBecomeSignals() {
    QFETCH(QString, maker);
    QFETCH(int, emitted);
    openCamera(maker, "body");
    m_fake->add("settings", "shutterspeed", GP_WIDGET_RADIO, "1/250", {"1/250"});
    m_fake->events << qMakePair(GP_EVENT_UNKNOWN, QByteArray("PTP Property d102 changed"))
                   << qMakePair(GP_EVENT_UNKNOWN, QByteArray())
                   << qMakePair(GP_EVENT_CAPTURE_COMPLETE, QByteArray());
    QSignalSpy speed(cam(), &GPhotoCam::shutterSpeedChangedSignal);
    cam()->onTimeout();
    QCOMPARE(speed.count(), emitted);
    if (emitted) QCOMPARE(speed.at(0).at(0).toString(), QString("1/250"));
    QVERIFY(m_fake->events.isEmpty());
    QCOMPARE(m_log->logText(), QString("[GP_EVENT]: UNKNOWN EVENT: PTP Property d102 changed\n"
                                       "[GP_EVENT]: UNKNOWN EVENT (no data)\n"
                                       "[GP_EVENT]: CAPTURE COMPLETE"));
  }

  void shutterIsReleasedAsTheModelWants_data() {
    QTest::addColumn<QString>("maker");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QStringList>("calls");
    const QStringList trigger{"setting ptp2 autofocus=off", "trigger"};
    QTest::newRow("Canon by remote release")
        << "Canon Inc." << "Canon EOS 5D Mark III"
        << QStringList{"set eosremoterelease=Immediate", "set eosremoterelease=Release Full"};
    QTest::newRow("Canon 450D") << "Canon Inc." << "Canon EOS 450D" << trigger;
    QTest::newRow("Canon 1000D") << "Canon Inc." << "Canon EOS 1000D" << trigger;
    QTest::newRow("Canon 40D") << "Canon Inc." << "Canon EOS 40D" << trigger;
    QTest::newRow("Nikon") << "Nikon" << "D750" << trigger;
  }
  void shutterIsReleasedAsTheModelWants() {
    QFETCH(QString, maker);
    QFETCH(QString, model);
    QFETCH(QStringList, calls);
    openCamera(maker, model);
    m_fake->add("actions", "eosremoterelease", GP_WIDGET_RADIO, "None",
                {"None", "Immediate", "Release Full"});
    QVERIFY(cam()->takePicture());
    m_fake->calls.clear();
    cam()->onTimeout();
    QCOMPARE(m_fake->calls, calls);
    QVERIFY(!cam()->m_captureImage);
  }

  // The camera's JPEG and raw file land beside the level; the frame gets
  // the proxy of the picture.
  void captureDownloadsIntoTheLevel() {
    openCamera("Nikon", "D750");
    writeFile(cameraDir() + "/DSC_0001.JPG", jpeg(600, 400, QColor(200, 60, 20)));
    writeFile(cameraDir() + "/DSC_0001.CR2", "raw bytes");
    m_fake->filesOnTrigger << "/|DSC_0001.CR2" << "/|DSC_0001.JPG";
    cam()->m_proxyImageDimensions = TDimension(192, 0);
    sm()->updateLevelNameAndFrame(L"A");
    QSignalSpy started(sm(), &StopMotion::captureStarted);
    QSignalSpy complete(sm(), &StopMotion::captureComplete);
    QSignalSpy ready(cam(), &GPhotoCam::newGPhotocamImageReady);

    sm()->captureImage();
    QCOMPARE(started.count(), 1);
    QVERIFY(sm()->dslrDownloadPending());
    sm()->captureImage();  // refused while the first is on its way
    QCOMPARE(started.count(), 1);
    QCOMPARE(f.messages(), QStringList{"The camera is still delivering the previous picture."});

    cam()->onTimeout();
    QCOMPARE(ready.count(), 1);  // the raw file alone signals nothing
    QCOMPARE(complete.count(), 1);
    QVERIFY(!sm()->dslrDownloadPending());
    QVERIFY2(QFile::exists(saveIn() + "/A.0001.jpg"), qPrintable(f.messages().join("|")));
    QVERIFY(QFile::exists(saveIn() + "/A_FullRes/A.0001.jpg"));
    QCOMPARE(QImage(saveIn() + "/A_FullRes/A.0001.jpg").size(), QSize(600, 400));
    QVERIFY(QFile::exists(saveIn() + "/A_FullRes/A.0001.cr2"));
    QVERIFY(!QFile::exists(saveIn() + "/temp.jpg"));
    QVERIFY(!QFile::exists(saveIn() + "/temp.cr2"));
    // Both files were taken off the camera.
    QVERIFY(!QFile::exists(cameraDir() + "/DSC_0001.JPG"));
    QVERIFY(!QFile::exists(cameraDir() + "/DSC_0001.CR2"));
    QCOMPARE(sm()->m_newImage->getLx(), 192);
    QCOMPARE(sm()->m_newImage->getLy(), 128);
    TXshSimpleLevel *level = f.m_scene->getLevelSet()->getLevel(L"A")->getSimpleLevel();
    QCOMPARE(level->getProperties()->getImageRes(), TDimension(192, 128));
    QCOMPARE(f.xsh()->getCell(0, 0).getFrameId(), TFrameId(1));
    QImage frame(saveIn() + "/A.0001.jpg");
    QVERIFY(qAbs(qRed(frame.pixel(10, 10)) - 200) < 8);

    // The export takes the camera's own picture and its raw companion.
    const QString out = m_dir.filePath("export");
    QVERIFY(QDir().mkpath(out));
    RkGui::ScriptedAnswers::clear();
    RkGui::ScriptedAnswers::pushText(out);
    QVERIFY(sm()->exportImageSequence());
    QCOMPARE(QImage(out + "/A.1.jpg").size(), QSize(600, 400));
    QVERIFY(QFile::exists(out + "/A.1.cr2"));
  }

  // A test shot keeps the camera's picture in the tests folder.
  void dslrTestShot() {
    openCamera("Nikon", "D750");
    writeFile(cameraDir() + "/DSC_0002.JPG", jpeg(300, 200, Qt::gray));
    m_fake->filesOnTrigger << "/|DSC_0002.JPG";
    cam()->m_proxyImageDimensions = TDimension(150, 100);
    sm()->updateLevelNameAndFrame(L"T");
    sm()->takeTestShot();
    cam()->onTimeout();
    QVERIFY(!sm()->m_isTestShot);
    QCOMPARE(QImage(saveIn() + "/T_Tests/T+0.jpg").size(), QSize(300, 200));
    QCOMPARE(QImage(saveIn() + "/T_Tests/Thumbs/T+0.jpg").size(), QSize(120, 80));
    QVERIFY(!QFile::exists(saveIn() + "/temp.jpg"));
    QVERIFY(!QFile::exists(saveIn() + "/T.0001.jpg"));
  }

  // Links another user planted at the names downloads once used in a shared
  // folder are left alone: their targets keep their bytes, nothing of them
  // reaches the level, and the picture still does.
  void plantedLinksAreLeftAlone_data() {
    QTest::addColumn<bool>("testShot");
    QTest::addColumn<bool>("raw");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("rawFile");
    QTest::newRow("capture, no raw") << false << false << "P_FullRes/P.0001.jpg"
                                     << "P_FullRes/P.0001.cr2";
    QTest::newRow("test shot with raw") << true << true << "P_Tests/P+0.jpg" << "P_Tests/P+0.cr2";
  }
  void plantedLinksAreLeftAlone() {
    QFETCH(bool, testShot);
    QFETCH(bool, raw);
    QFETCH(QString, picture);
    QFETCH(QString, rawFile);
    const QString shared = m_dir.filePath(QString("shared-%1").arg(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(shared));
    const QString victim = m_dir.filePath(QString("victim-%1").arg(QTest::currentDataTag()));
    writeFile(victim, "the user's own bytes");
    for (const QString &name : {QString("temp.jpg"), QString("temp.cr2")})
      QVERIFY(QFile::link(victim, shared + "/" + name));
    sm()->setFilePath(shared);

    openCamera("Nikon", "D750");
    writeFile(cameraDir() + "/DSC_0003.JPG", jpeg(300, 200, QColor(20, 60, 200)));
    if (raw) writeFile(cameraDir() + "/DSC_0003.CR2", "raw bytes");
    m_fake->filesOnTrigger << "/|DSC_0003.JPG";
    if (raw) m_fake->filesOnTrigger.prepend("/|DSC_0003.CR2");
    cam()->m_proxyImageDimensions = TDimension(150, 100);
    sm()->updateLevelNameAndFrame(L"P");
    if (testShot)
      sm()->takeTestShot();
    else
      sm()->captureImage();
    cam()->onTimeout();
    QVERIFY(!sm()->dslrDownloadPending());

    QFile planted(victim);
    QVERIFY(planted.open(QIODevice::ReadOnly));
    QCOMPARE(planted.readAll(), QByteArray("the user's own bytes"));
    for (const QString &name : {QString("temp.jpg"), QString("temp.cr2")})
      QCOMPARE(QFileInfo(shared + "/" + name).symLinkTarget(), QFileInfo(victim).absoluteFilePath());
    const QFileInfo stored(shared + "/" + picture);
    QVERIFY2(stored.isFile() && !stored.isSymLink(), qPrintable(f.messages().join("|")));
    QCOMPARE(QImage(stored.filePath()).size(), QSize(300, 200));
    const QFileInfo storedRaw(shared + "/" + rawFile);
    QCOMPARE(storedRaw.exists() || storedRaw.isSymLink(), raw);
    QVERIFY(!storedRaw.isSymLink());
    if (!testShot) QVERIFY(QFile::exists(shared + "/P.0001.jpg"));
    // The download's own files are gone; the links are all that is left.
    QCOMPARE(QDir(shared).entryList({"temp*"}, QDir::Files | QDir::System | QDir::Hidden),
             (QStringList{"temp.cr2", "temp.jpg"}));
    QCOMPARE(f.messages(), QStringList());
  }

  void aPictureThatNeverComesIsGivenUp() {
    openCamera("Nikon", "D750");
    sm()->m_dslrDownloadTimeoutMs = 1;
    sm()->updateLevelNameAndFrame(L"B");
    QSignalSpy complete(sm(), &StopMotion::captureComplete);
    sm()->takeTestShot();
    QVERIFY(sm()->m_isTestShot);
    QTRY_VERIFY(!sm()->dslrDownloadPending());
    QCOMPARE(complete.count(), 1);
    QVERIFY(!sm()->m_isTestShot);
    QCOMPARE(f.messages(), QStringList{"The camera did not deliver the picture."});
    // A picture arriving after that becomes no frame.
    writeFile(cameraDir() + "/LATE.JPG", jpeg(60, 40, Qt::gray));
    m_fake->events << qMakePair(GP_EVENT_FILE_ADDED, QByteArray("/|LATE.JPG"));
    cam()->m_proxyImageDimensions = TDimension(60, 40);
    cam()->onTimeout();
    QVERIFY(!QFile::exists(saveIn() + "/B.0001.jpg"));
    QVERIFY(!QDir(saveIn() + "/B_Tests").exists());
  }

  // A camera that cannot shoot says why at once; Capture is free again.
  void aRefusedTriggerSaysWhy() {
    openCamera("Nikon", "D750");
    m_fake->cannotTrigger = true;
    sm()->updateLevelNameAndFrame(L"C");
    QSignalSpy complete(sm(), &StopMotion::captureComplete);
    sm()->captureImage();
    QVERIFY(sm()->dslrDownloadPending());
    cam()->onTimeout();
    QVERIFY(!sm()->dslrDownloadPending());
    QCOMPARE(complete.count(), 1);
    QCOMPARE(f.messages(), QStringList{"The camera could not take the picture:\nThis camera can "
                                       "not trigger capture."});
    QVERIFY(!QFile::exists(saveIn() + "/C.0001.jpg"));
  }

  void aBrokenPictureMakesNoFrame() {
    openCamera("Nikon", "D750");
    writeFile(cameraDir() + "/BAD.JPG", QByteArray("\xff\xd8\xff not a picture"));
    m_fake->filesOnTrigger << "/|BAD.JPG";
    cam()->m_proxyImageDimensions = TDimension(60, 40);
    sm()->updateLevelNameAndFrame(L"C");
    QSignalSpy ready(cam(), &GPhotoCam::newGPhotocamImageReady);
    sm()->captureImage();
    cam()->onTimeout();
    QCOMPARE(ready.count(), 0);
    QVERIFY(!QFile::exists(saveIn() + "/C.0001.jpg"));
  }

  void liveViewFrames() {
    openCamera("Canon Inc.", "Canon EOS 5D");
    m_fake->add("settings", "viewfinder", GP_WIDGET_TOGGLE, "1");
    m_fake->add("other", "focusinfo", GP_WIDGET_TEXT, "{eval=1,size2=5472x3648,size=8x8}");
    m_fake->preview = jpeg(64, 48, QColor(0, 0, 255));
    QSignalSpy dimensions(sm(), &StopMotion::newDimensions);
    QVERIFY(sm()->toggleLiveView());
    sm()->m_timer->stop();
    sm()->onTimeout();
    QVERIFY(sm()->m_hasLiveViewImage);
    QCOMPARE(sm()->m_liveViewImage->getLx(), 64);
    QCOMPARE(sm()->m_liveViewStatus, int(StopMotion::LiveViewOpen));
    QCOMPARE(dimensions.count(), 1);
    QCOMPARE(cam()->m_fullImageDimensions, TDimension(5472, 3648));
    QCOMPARE(cam()->m_zoomRectDimensions, TDimension(1094, 729));
    // Between two previews the frame stays; the next tick asks for one.
    sm()->onTimeout();
    QVERIFY(sm()->m_hasLiveViewImage);
    m_fake->calls.clear();
    m_fake->preview = "broken";
    cam()->onTimeout();
    QCOMPARE(m_fake->calls, QStringList{"preview"});
    sm()->onTimeout();
    QVERIFY(!sm()->m_hasLiveViewImage);  // a frame that does not decode shows nothing
    QVERIFY(!sm()->toggleLiveView());
    QCOMPARE(m_fake->find("viewfinder")->value, QString("0"));
  }

  void liveViewNeedsAPreview() {
    openCamera("Nikon", "D750");
    QVERIFY(!sm()->toggleLiveView());
    QCOMPARE(f.messages(), QStringList{"Unable to start Live View."});
    QCOMPARE(sm()->m_liveViewStatus, int(StopMotion::LiveViewClosed));
  }

  // The focus-check window on a 6000 x 4000 picture shown at a 1920 x 1280
  // proxy: a fifth of the picture, kept inside it.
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
    cam()->m_fullImageDimensions  = TDimension(6000, 4000);
    cam()->m_zoomRectDimensions   = TDimension(1200, 800);
    cam()->m_proxyImageDimensions = TDimension(1920, 1280);
    cam()->makeZoomPoint(TPointD(pick.x(), pick.y()));
    QCOMPARE(QPoint(cam()->m_finalZoomPoint.x, cam()->m_finalZoomPoint.y), corner);
    QCOMPARE(QPointF(cam()->m_liveViewZoomPickPoint.x, cam()->m_liveViewZoomPickPoint.y),
             pickAfter);
    if (pick.isNull())
      QCOMPARE(QPoint(cam()->m_calculatedZoomPoint.x, cam()->m_calculatedZoomPoint.y),
               QPoint(3000, 2000));
    // The window drawn in the viewer is the same fifth, in stage units.
    QCOMPARE(cam()->m_zoomRect.x1 - cam()->m_zoomRect.x0, 384);
    QCOMPARE(cam()->m_zoomRect.y1 - cam()->m_zoomRect.y0, 256);
    cam()->m_liveViewZoomPickPoint = TPointD(0, 0);
  }

  void focusCheckZoomAndPicking() {
    openCamera("Nikon", "D750");
    m_fake->add("settings", "eoszoom", GP_WIDGET_TEXT, "1");
    m_fake->add("settings", "changeafarea", GP_WIDGET_TEXT, "0,0");
    m_fake->preview = jpeg(64, 48, Qt::gray);
    cam()->m_proxyImageDimensions = TDimension(1920, 1280);
    QVERIFY(sm()->toggleLiveView());
    sm()->m_timer->stop();
    sm()->onTimeout();  // the first frame tells the picture's size
    QSignalSpy picking(cam(), &GPhotoCam::pickFocusCheckToggled);
    QSignalSpy zoomed(cam(), &GPhotoCam::focusCheckToggled);
    sm()->toggleZoomPicking();
    QVERIFY(sm()->isPickLiveViewZoom());
    QVERIFY(cam()->zoomLiveView());  // zooming in ends the picking
    QVERIFY(!sm()->isPickLiveViewZoom());
    QVERIFY(sm()->isZooming());
    QCOMPARE(m_fake->find("eoszoom")->value, QString("5"));
    QCOMPARE(m_fake->find("changeafarea")->value, QString("2400,1600"));
    sm()->toggleZoomPicking();  // not while zoomed
    QVERIFY(!sm()->isPickLiveViewZoom());
    // No capture while zoomed in.
    sm()->updateLevelNameAndFrame(L"Z");
    sm()->captureImage();
    QCOMPARE(f.messages(), QStringList{"Can't capture an image with focus check on.\nPlease "
                                       "click the Check button in the Settings tab."});
    QVERIFY(!sm()->dslrDownloadPending());
    QVERIFY(cam()->zoomLiveView());
    QCOMPARE(m_fake->find("eoszoom")->value, QString("1"));
    QCOMPARE(picking.count(), 3);
    QCOMPARE(picking.at(2).at(0).toBool(), false);
    QCOMPARE(zoomed.count(), 2);
    QCOMPARE(zoomed.at(0).at(0).toBool(), true);
    QCOMPARE(zoomed.at(1).at(0).toBool(), false);
  }

  // A camera that cannot zoom is not left marked as zoomed: captures would
  // be refused for a focus check that is not on.
  void aCameraThatCannotZoomStaysUnzoomed() {
    openCamera("Sony", "A7");
    m_fake->add("settings", "zoom", GP_WIDGET_RADIO, "None", {"None", "Near 1", "Far 3"});
    m_fake->preview = jpeg(64, 48, Qt::gray);
    QVERIFY(sm()->toggleLiveView());
    QSignalSpy zoomed(cam(), &GPhotoCam::focusCheckToggled);
    QVERIFY(!cam()->zoomLiveView());
    QVERIFY(!sm()->isZooming());
    QCOMPARE(cam()->m_liveViewZoom, 1);
    QCOMPARE(zoomed.count(), 0);
    // Focus steps go to the Sony row's drive key.
    QVERIFY(cam()->focusNear());
    QCOMPARE(m_fake->find("zoom")->value, QString("Near 1"));
    QVERIFY(cam()->focusFar3());
    QCOMPARE(m_fake->find("zoom")->value, QString("Far 3"));
    QVERIFY(!cam()->focusNear2());  // not among the camera's choices
  }
};

QTEST_MAIN(TestGPhotoCapture)
#include "tst_gphotocapture.moc"
