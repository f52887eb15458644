// The Canon back-end against the simulated kit: the camera list and
// session, settings by label, the camera's events, the release of the
// shutter and the capture of its pictures into a level.

#include "cellfixture.h"

#include "canon.h"
#include "edsdksimulation.h"
#include "stopmotion.h"
#include "tiio.h"
#include "txshsimplelevel.h"

#include <QBuffer>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

QString hex(EdsUInt32 value) { return "0x" + QString::number(value, 16); }

QString setCall(EdsPropertyID property, EdsUInt32 code) {
  return QString("set %1 %2").arg(hex(property), hex(code));
}

}  // namespace

class TestCanon : public QObject {
  Q_OBJECT
  CellFixture f;
  QTemporaryDir m_dir;
  EdsSimCamera *m_sim = nullptr;

  Canon *canon() const { return Canon::instance(); }
  StopMotion *sm() const { return StopMotion::instance(); }
  QString saveIn() const { return m_dir.filePath("shots"); }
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

  // The camera of that name, selected as the program selects it, in session.
  void selectCamera(const std::string &name) {
    m_sim = EdsSimulation::addCamera(name);
    sm()->changeCameras(1, CanonDSLR, 0);
    QVERIFY(canon()->m_sessionOpen);
    canon()->m_eventTimer->stop();  // the test pumps by hand
    canon()->onTimeout();           // what opening the session reported
    m_sim->calls.clear();
  }

private slots:
  void initTestCase() {
    f.initProgram();
    Tiio::defineStd();
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir().mkpath(saveIn()));
    StopMotion::instance();
  }
  void cleanupTestCase() { f.cleanupProgram(); }
  void init() {
    f.newScene();
    sm()->setReviewTimeDSec(0);
    sm()->setFilePath(saveIn());
    sm()->setFileType("jpg");
    RkGui::ScriptedAnswers::clear();
  }
  void cleanup() {
    if (sm()->m_liveViewStatus > 0) sm()->toggleLiveView();
    sm()->disconnectAllCameras();
    canon()->setLiveViewOffset(0);
    canon()->closeAll();
    canon()->m_sessionOpen = false;
    canon()->m_canonIndex  = -1;
    canon()->m_imageQuality.clear();
    canon()->m_shutterSpeedOptions.clear();
    canon()->m_proxyImageDimensions = TDimension(0, 0);
    canon()->m_finalZoomPoint       = TPoint(0, 0);
    // Every kit object the back-end was given went back exactly once.
    QCOMPARE(EdsSimulation::liveObjects(), 0);
    QCOMPARE(EdsSimulation::badReleases(), 0);
    EdsSimulation::reset();
    m_sim = nullptr;
  }

  void withoutCamerasTheKitFindsNone() {
    QCOMPARE(canon()->getCameraCount(), 0);
    QCOMPARE(canon()->m_error, EdsError(EDS_ERR_DEVICE_NOT_FOUND));
    QCOMPARE(canon()->getCamera(0), EdsError(EDS_ERR_DEVICE_NOT_FOUND));
    QVERIFY(!canon()->m_camera);
  }

  void batteryLevel_data() {
    QTest::addColumn<bool>("known");
    QTest::addColumn<uint>("level");
    QTest::addColumn<QString>("text");
    QTest::newRow("mains") << true << 0xFFFFFFFFu << "AC Power";
    QTest::newRow("100") << true << 100u << "Full";
    QTest::newRow("80") << true << 80u << "Full";
    QTest::newRow("79 rounds up past the test for full") << true << 79u << "80%";
    QTest::newRow("49") << true << 49u << "50%";
    QTest::newRow("35") << true << 35u << "35%";
    QTest::newRow("unreadable") << false << 0u << "";
  }
  void batteryLevel() {
    QFETCH(bool, known);
    QFETCH(uint, level);
    QFETCH(QString, text);
    selectCamera("Canon EOS 5D");
    if (known) m_sim->setUInt(kEdsPropID_BatteryLevel, level);
    QCOMPARE(canon()->getCurrentBatteryLevel(), text);
  }

  // The kit's codes read back as labels: the seconds mark, codes two rows
  // share, and codes no row has.
  void currentLabels_data() {
    QTest::addColumn<uint>("property");
    QTest::addColumn<uint>("code");
    QTest::addColumn<QString>("label");
    QTest::newRow("30 seconds") << uint(kEdsPropID_Tv) << 0x10u << "30\"";
    QTest::newRow("3.2 seconds") << uint(kEdsPropID_Tv) << 0x2Bu << "3\"2";
    QTest::newRow("third-stop aperture") << uint(kEdsPropID_Av) << 0x0Du << "1.2";
    QTest::newRow("iso unknown") << uint(kEdsPropID_ISOSpeed) << 0xFFFFFFFFu << "unknown";
    QTest::newRow("exposure") << uint(kEdsPropID_ExposureCompensation) << 0xEBu << "-2 2/3";
    QTest::newRow("white balance") << uint(kEdsPropID_WhiteBalance) << 0x17u
                                   << "Auto: White Priority";
    QTest::newRow("picture style") << uint(kEdsPropID_PictureStyle) << 0x88u << "Fine Detail";
    QTest::newRow("mode without a row") << uint(kEdsPropID_AEMode) << 0x12u << "";
    QTest::newRow("image quality") << uint(kEdsPropID_ImageQuality) << 0x00640013u
                                   << "RAW + Large Fine Jpeg";
  }
  void currentLabels() {
    QFETCH(uint, property);
    QFETCH(uint, code);
    QFETCH(QString, label);
    selectCamera("Canon EOS 5D");
    m_sim->setUInt(property, code);
    QString read;
    switch (property) {
    case kEdsPropID_Tv: read = canon()->getCurrentShutterSpeed(); break;
    case kEdsPropID_Av: read = canon()->getCurrentAperture(); break;
    case kEdsPropID_ISOSpeed: read = canon()->getCurrentIso(); break;
    case kEdsPropID_ExposureCompensation: read = canon()->getCurrentExposureCompensation(); break;
    case kEdsPropID_WhiteBalance: read = canon()->getCurrentWhiteBalance(); break;
    case kEdsPropID_PictureStyle: read = canon()->getCurrentPictureStyle(); break;
    case kEdsPropID_AEMode: read = canon()->getMode(); break;
    case kEdsPropID_ImageQuality: read = canon()->getCurrentImageQuality(); break;
    }
    QCOMPARE(read, label);
    if (property == kEdsPropID_ImageQuality) QCOMPARE(canon()->m_imageQuality, label);
  }

  void allowedValuesInTheCamerasOrder() {
    selectCamera("Canon EOS 5D");
    m_sim->allowed[kEdsPropID_Av] = {0x30, 0x20, 0x99, 0x98};
    QCOMPARE(canon()->getAvailableApertures(), EdsError(EDS_ERR_OK));
    QCOMPARE(canon()->getApertureOptions(), (QStringList{"5.6", "2.8", "", ""}));
    // The empty entry stands for the lowest code without a label.
    canon()->setAperture("");
    QCOMPARE(calls(), QStringList{setCall(kEdsPropID_Av, 0x98)});
    // A list the camera cannot give stays empty.
    QVERIFY(canon()->getAvailablePictureStyles() != EDS_ERR_OK);
    QVERIFY(canon()->getPictureStyleOptions().isEmpty());
    QCOMPARE(canon()->getColorTemperatureOptions().size(), 73);
    QCOMPARE(canon()->getColorTemperatureOptions().first(), QString("2800"));
    QCOMPARE(canon()->getColorTemperatureOptions().last(), QString("10000"));
  }

  // A label two codes share writes the lower; refused, the next row follows
  // once. The signal carries the label whatever the camera did.
  void settingsByLabel_data() {
    QTest::addColumn<QString>("setter");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("refused");
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<bool>("failed");
    QTest::newRow("aperture lower code")
        << "aperture" << "1.2" << QStringList() << QStringList{"0x405 0xc"} << false;
    QTest::newRow("aperture higher code follows")
        << "aperture" << "1.2" << QStringList{"0x405 0xc"}
        << QStringList{"0x405 0xc", "0x405 0xd"} << false;
    QTest::newRow("20 seconds") << "shutter" << "20\"" << QStringList{"0x406 0x14"}
                                << QStringList{"0x406 0x14", "0x406 0x15"} << false;
    QTest::newRow("iso refused once is refused")
        << "iso" << "100" << QStringList{"0x402 0x48"} << QStringList{"0x402 0x48"} << true;
    QTest::newRow("iso in no row") << "iso" << "99" << QStringList() << QStringList() << false;
    QTest::newRow("picture style twice") << "style" << "Neutral" << QStringList()
                                         << QStringList{"0x114 0x84", "0x114 0x84"} << false;
    QTest::newRow("colour temperature") << "kelvin" << "5200" << QStringList()
                                        << QStringList{"0x107 0x1450", "0x503 0x1450"} << false;
    QTest::newRow("colour temperature not a number")
        << "kelvin" << "warm" << QStringList() << QStringList{"0x107 0x0", "0x503 0x0"} << false;
  }
  void settingsByLabel() {
    QFETCH(QString, setter);
    QFETCH(QString, label);
    QFETCH(QStringList, refused);
    QFETCH(QStringList, written);
    QFETCH(bool, failed);
    selectCamera("Canon EOS 5D");
    for (const QString &pair : refused) {
      const QStringList parts = pair.split(' ');
      m_sim->refused.insert({parts[0].toUInt(nullptr, 16), parts[1].toUInt(nullptr, 16)});
    }
    QSignalSpy iso(canon(), &Canon::isoChangedSignal);
    QSignalSpy aperture(canon(), &Canon::apertureChangedSignal);
    EdsError error = EDS_ERR_OK;
    if (setter == "aperture") error = canon()->setAperture(label);
    else if (setter == "shutter") error = canon()->setShutterSpeed(label, false);
    else if (setter == "iso") error = canon()->setIso(label);
    else if (setter == "style") error = canon()->setPictureStyle(label);
    else error = canon()->setColorTemperature(label);
    QStringList expected;
    for (const QString &pair : written) expected << "set " + pair;
    QCOMPARE(calls(), expected);
    QCOMPARE(error != EDS_ERR_OK, failed);
    if (setter == "iso") QCOMPARE(iso.value(0).value(0).toString(), label);
    if (setter == "aperture") QCOMPARE(aperture.value(0).value(0).toString(), label);
  }

  // With an exposure offset live view runs at the speed k places away in
  // the camera's list; the user's speed stays the one shown and captured.
  void liveViewOffset_data() {
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("speed");
    QTest::addColumn<QString>("real");
    QTest::newRow("+2 from position 1") << 2 << "1/30" << "1/15";
    QTest::newRow("-3 from the last") << -3 << "1/125" << "1/125";
    QTest::newRow("+1 not in the list") << 1 << "1/8000" << "1/15";
    QTest::newRow("-1") << -1 << "1/30" << "1/60";
    QTest::newRow("none") << 0 << "1/60" << "1/60";
  }
  void liveViewOffset() {
    QFETCH(int, offset);
    QFETCH(QString, speed);
    QFETCH(QString, real);
    selectCamera("Canon EOS 5D");
    m_sim->allowed[kEdsPropID_Tv] = {0x58, 0x60, 0x68, 0x70};
    QCOMPARE(canon()->getAvailableShutterSpeeds(), EdsError(EDS_ERR_OK));
    canon()->setLiveViewOffset(offset);
    QSignalSpy shown(canon(), &Canon::shutterSpeedChangedSignal);
    canon()->setShutterSpeed(speed, true);
    QCOMPARE(canon()->m_realShutterSpeed, real);
    QCOMPARE(canon()->m_displayedShutterSpeed, speed);
    QCOMPARE(shown.value(0).value(0).toString(), speed);
    // The camera follows the live-view speed; the user's is what is read.
    QCOMPARE(canon()->getCurrentShutterSpeed(), offset ? speed : real);
    QCOMPARE(canon()->m_realShutterSpeed, real);
    // Without the offset flag the camera alone changes.
    shown.clear();
    canon()->setShutterSpeed("1/125", false);
    QCOMPARE(canon()->m_displayedShutterSpeed, offset ? speed : real);
    QCOMPARE(shown.count(), 0);
  }

  void cameraEventsBecomeSignals() {
    selectCamera("Canon EOS 5D");
    QSignalSpy iso(canon(), &Canon::isoChangedSignal);
    QSignalSpy isoOptions(canon(), &Canon::isoOptionsChanged);
    QSignalSpy mode(canon(), &Canon::modeChanged);
    QSignalSpy speed(canon(), &Canon::shutterSpeedChangedSignal);
    QSignalSpy quality(canon(), &Canon::imageQualityChangedSignal);
    canon()->m_displayedShutterSpeed = "1/60";
    EdsSimulation::changeValue(m_sim, kEdsPropID_ISOSpeed, 0x50);
    EdsSimulation::changeAllowed(m_sim, kEdsPropID_ISOSpeed, {0x48, 0x50});
    EdsSimulation::changeValue(m_sim, kEdsPropID_BatteryLevel, 40);
    EdsSimulation::changeValue(m_sim, kEdsPropID_Tv, 0x70);
    EdsSimulation::changeValue(m_sim, kEdsPropID_ImageQuality, 0x0013FF0F);
    EdsSimulation::changeValue(m_sim, kEdsPropID_ColorTemperature, 5000);
    // Nothing arrives outside the pump.
    QCoreApplication::processEvents();
    QCOMPARE(iso.count(), 0);
    canon()->onTimeout();
    QCOMPARE(iso.value(0).value(0).toString(), QString("200"));
    QCOMPARE(isoOptions.count(), 1);
    QCOMPARE(mode.count(), 1);
    // The speed shown is the user's; the camera is not asked.
    QCOMPARE(speed.value(0).value(0).toString(), QString("1/60"));
    QCOMPARE(quality.value(0).value(0).toString(), QString("Large Fine Jpeg"));
    QCOMPARE(canon()->m_imageQuality, QString("Large Fine Jpeg"));
  }

  void noEventBeforeTheFirstSession() {
    QSignalSpy list(sm(), &StopMotion::updateCameraList);
    QCOMPARE(canon()->initializeCanonSDK(), EdsError(EDS_ERR_OK));
    EdsSimulation::addCamera("Canon EOS 5D");
    QCoreApplication::processEvents();
    QVERIFY(!canon()->m_eventTimer->isActive());
    QCOMPARE(list.count(), 0);
    QCOMPARE(EdsSimulation::pendingEvents(), 1);
    // A session runs the pump, which brings the camera's arrival.
    QVERIFY(canon()->getCameraCount() > 0);
    QCOMPARE(canon()->getCamera(0), EdsError(EDS_ERR_OK));
    QCOMPARE(canon()->openCameraSession(), EdsError(EDS_ERR_OK));
    QTRY_COMPARE(list.count(), 1);
    canon()->closeCameraSession();
  }

  void aCameraThatShutsDown() {
    selectCamera("Canon EOS 5D");
    QSignalSpy changed(sm(), &StopMotion::cameraChanged);
    EdsSimulation::shutDown(m_sim);
    canon()->onTimeout();
    QVERIFY(!canon()->m_sessionOpen);
    QVERIFY(!canon()->m_camera);
    QCOMPARE(sm()->m_currentCameraType, None);
    QCOMPARE(changed.value(0).value(0).toString(), QString());
  }

  // Bodies without a half-pressed shutter take the picture command; the
  // others have the shutter pressed fully and let go.
  void shutterAsTheModelWants_data() {
    QTest::addColumn<QString>("model");
    QTest::addColumn<QStringList>("sent");
    const QStringList press{"command 4 0x10003", "command 4 0x0"};
    QTest::newRow("450D") << "Canon EOS 450D" << QStringList{"command 0 0x0"};
    QTest::newRow("1000D") << "Canon EOS 1000D" << QStringList{"command 0 0x0"};
    QTest::newRow("40D inside a name") << "EOS 40D Kit" << QStringList{"command 0 0x0"};
    QTest::newRow("400D") << "Canon EOS 400D" << press;
    QTest::newRow("5D Mark IV") << "Canon EOS 5D Mark IV" << press;
  }
  void shutterAsTheModelWants() {
    QFETCH(QString, model);
    QFETCH(QStringList, sent);
    selectCamera(model.toStdString());
    QCOMPARE(canon()->takePicture(), EdsError(EDS_ERR_OK));
    QCOMPARE(calls(), sent);
  }

  void anOffsetCaptureAtTheUsersSpeed() {
    selectCamera("Canon EOS 5D");
    canon()->setLiveViewOffset(1);
    canon()->m_displayedShutterSpeed = "1/60";
    m_sim->allowed[kEdsPropID_Tv]    = {0x70};
    QVERIFY(canon()->takePicture() != EDS_ERR_OK);
    QCOMPARE(f.messages(), QStringList{"An error occurred.  Please try again."});
    // The user's speed and the next row were refused: no shutter.
    QCOMPARE(calls(), (QStringList{setCall(kEdsPropID_Tv, 0x68), setCall(kEdsPropID_Tv, 0x6B)}));
  }

  // Each shot lands beside the level: the camera's own files in the full
  // resolution folder, the frame scaled to the level's size.
  void captureIntoTheLevel_data() {
    QTest::addColumn<QString>("level");
    QTest::addColumn<uint>("quality");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QSize>("fullRes");
    QTest::addColumn<bool>("rawKept");
    QTest::newRow("jpeg") << "A" << 0x0013FF0Fu << QStringList{"IMG_0001.JPG"} << QSize(600, 400)
                          << false;
    QTest::newRow("raw and jpeg") << "B" << 0x00640013u
                                  << QStringList{"IMG_0001.CR2", "IMG_0001.JPG"}
                                  << QSize(600, 400) << true;
    QTest::newRow("raw alone") << "D" << 0x0064FF0Fu << QStringList{"IMG_0001.CR2"}
                               << QSize(192, 128) << true;
  }
  void captureIntoTheLevel() {
    QFETCH(QString, level);
    QFETCH(uint, quality);
    QFETCH(QStringList, files);
    QFETCH(QSize, fullRes);
    QFETCH(bool, rawKept);
    selectCamera("Canon EOS 5D");
    const std::string raw = EdsSimulation::rawFile(
        60, 40, std::string(60 * 20 * 3, char(200)) + std::string(60 * 20 * 3, char(20)));
    for (const QString &file : files)
      m_sim->shot.push_back({file.toStdString(), file.endsWith("2")
                                                      ? raw
                                                      : jpeg(600, 400, QColor(200, 60, 20))});
    m_sim->setUInt(kEdsPropID_ImageQuality, quality);  // read as the shot is taken
    canon()->m_proxyImageDimensions = TDimension(192, 0);
    sm()->updateLevelNameAndFrame(level.toStdWString());
    QSignalSpy ready(canon(), &Canon::newCanonImageReady);
    QSignalSpy complete(sm(), &StopMotion::captureComplete);

    sm()->captureImage();
    QVERIFY(sm()->dslrDownloadPending());
    canon()->onTimeout();
    QCOMPARE(ready.count(), 1);
    QCOMPARE(complete.count(), 1);
    QVERIFY(!sm()->dslrDownloadPending());
    QCOMPARE(sm()->m_newImage->getLx(), 192);
    QCOMPARE(sm()->m_newImage->getLy(), 128);
    QCOMPARE(canon()->m_proxyImageDimensions, TDimension(192, 128));
    QCOMPARE(f.xsh()->getCell(0, 0).getFrameId(), TFrameId(1));
    QCOMPARE(QImage(saveIn() + "/" + level + "_FullRes/" + level + ".0001.jpg").size(), fullRes);
    QCOMPARE(QFile::exists(saveIn() + "/" + level + "_FullRes/" + level + ".0001.cr2"), rawKept);
    if (rawKept) {
      QFile kept(saveIn() + "/" + level + "_FullRes/" + level + ".0001.cr2");
      QVERIFY(kept.open(QIODevice::ReadOnly));
      QCOMPARE(kept.readAll().toStdString(), raw);
    }
    QVERIFY(!QFile::exists(saveIn() + "/temp.jpg"));
    QVERIFY(!QFile::exists(saveIn() + "/temp.cr2"));
    // The raw preview comes the right way up: its top half is the bright one.
    const QImage frame(saveIn() + "/" + level + ".0001.jpg");
    if (quality == 0x0064FF0F) {
      QVERIFY(qRed(frame.pixel(96, 10)) > 150);
      QVERIFY(qRed(frame.pixel(96, 118)) < 70);
    }
  }

  // Only a transfer that decoded completes a capture: a broken picture
  // makes no frame, whatever length the kit reports.
  void aBrokenPictureMakesNoFrame_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("not a jpeg") << "IMG_0002.JPG" << QByteArray("\xff\xd8\xff not a picture");
    QTest::newRow("empty") << "IMG_0002.JPG" << QByteArray();
    QTest::newRow("no name") << "" << QByteArray("junk");
    QTest::newRow("raw without preview") << "IMG_0002.CR2" << QByteArray("QRAW\1\0\0\0");
  }
  void aBrokenPictureMakesNoFrame() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    selectCamera("Canon EOS 5D");
    m_sim->shot.push_back({name.toStdString(), bytes.toStdString()});
    canon()->m_proxyImageDimensions = TDimension(60, 40);
    sm()->updateLevelNameAndFrame(L"C");
    QSignalSpy ready(canon(), &Canon::newCanonImageReady);
    sm()->captureImage();
    canon()->onTimeout();
    QCOMPARE(ready.count(), 0);
    QVERIFY(sm()->dslrDownloadPending());  // given up only by the timeout
    QVERIFY(!QFile::exists(saveIn() + "/C.0001.jpg"));
  }

  void theSidecarRecordsTheCamera() {
    selectCamera("Canon EOS 5D");
    m_sim->setUInt(kEdsPropID_Av, 0x30);
    m_sim->setUInt(kEdsPropID_Tv, 0x68);
    m_sim->setUInt(kEdsPropID_ISOSpeed, 0x48);
    m_sim->setUInt(kEdsPropID_PictureStyle, 0x81);
    m_sim->setUInt(kEdsPropID_ImageQuality, 0x0013FF0F);
    m_sim->setUInt(kEdsPropID_WhiteBalance, 0x01);
    m_sim->setUInt(kEdsPropID_ColorTemperature, 5200);
    m_sim->setUInt(kEdsPropID_ExposureCompensation, 0x03);
    m_sim->shot.push_back({"IMG_0003.JPG", jpeg(60, 40, Qt::gray)});
    canon()->m_proxyImageDimensions = TDimension(60, 40);
    canon()->m_finalZoomPoint       = TPoint(120, 80);
    sm()->updateLevelNameAndFrame(L"S");
    sm()->captureImage();
    canon()->onTimeout();
    QFile file(saveIn() + "/S.xml");
    QVERIFY(file.open(QIODevice::ReadOnly));
    QDomDocument document;
    QVERIFY(document.setContent(&file));
    QStringList elements;
    for (QDomElement e = document.documentElement().firstChildElement("CameraInfo")
                             .firstChildElement();
         !e.isNull(); e = e.nextSiblingElement())
      elements << e.tagName() + "=" + e.text();
    QCOMPARE(elements, (QStringList{"Webcam=no", "CameraName=Canon EOS 5D", "Aperture=5.6",
                                    "ShutterSpeed=1/60", "ISO=100", "PictureStyle=Standard",
                                    "ImageQuality=Large Fine Jpeg", "WhiteBalance=Daylight",
                                    "ColorTemperature=5200", "ExposureCompensation=+1/3",
                                    "FocusCheckLocationX=120", "FocusCheckLocationY=80"}));
  }

  // A sidecar names the second Canon camera: it is found and selected, and
  // of its settings only those the camera offers now reach it.
  void theSidecarSetsOnlyWhatTheCameraOffers() {
    EdsSimulation::addCamera("Canon EOS 5D");
    m_sim = EdsSimulation::addCamera("Canon EOS R");
    m_sim->allowed[kEdsPropID_ISOSpeed]     = {0x48, 0x50};
    m_sim->allowed[kEdsPropID_Av]           = {0x30};
    m_sim->allowed[kEdsPropID_Tv]           = {0x68};
    m_sim->allowed[kEdsPropID_WhiteBalance] = {0x01};
    QFile file(saveIn() + "/R.xml");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<body><CameraInfo><Webcam>no</Webcam><Aperture>2.8</Aperture>"
               "<CameraName>Canon EOS R</CameraName><Aperture>1.2</Aperture>"
               "<ShutterSpeed>1/60</ShutterSpeed><ISO>100</ISO><ISO>6400</ISO>"
               "<PictureStyle>Standard</PictureStyle><WhiteBalance></WhiteBalance>"
               "<ColorTemperature>99999</ColorTemperature>"
               "<ColorTemperature>5200</ColorTemperature>"
               "<FocusCheckLocationX>31</FocusCheckLocationX>"
               "<FocusCheckLocationY>x</FocusCheckLocationY></CameraInfo></body>");
    file.close();
    sm()->setLevelName("R");
    QSignalSpy combo(sm(), &StopMotion::changeCameraIndex);
    QVERIFY(sm()->loadXmlFile());
    QCOMPARE(sm()->m_currentCameraType, CanonDSLR);
    QCOMPARE(canon()->m_canonIndex, 1);
    QCOMPARE(combo.value(0).value(0).toInt(), 2);
    canon()->m_eventTimer->stop();
    QCOMPARE(calls().filter("set 0x4").join(";") + ";" + calls().filter("set 0x1").join(";"),
             QString("set 0x406 0x68;set 0x402 0x48;set 0x107 0x1450"));
    QCOMPARE(canon()->m_finalZoomPoint, TPoint(31, 0));
  }
};

QTEST_MAIN(TestCanon)
#include "tst_canon.moc"
