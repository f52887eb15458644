// The capture engine: its persistent options, live view from a recorded
// video standing in for a webcam, the generated level names, the description
// of the capture target and the capture of frames into a level.

#include "cellfixture.h"
#include "recordedwebcam.h"

#include "jpgconverter.h"
#include "statusbar.h"
#include "levelproperties.h"
#include "stopmotion.h"
#include "tcolumnhandle.h"
#include "tfilepath.h"
#include "tiio.h"
#include "tlevelset.h"
#include "tproject.h"
#include "tframehandle.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"
#include "webcam.h"

#include <QDomDocument>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

#include <unistd.h>

#include <opencv2/videoio.hpp>

class TestStopMotion : public QObject {
  Q_OBJECT
  CellFixture f;
  QTemporaryDir m_dir;
  QString m_video;

  StopMotion *sm() const { return StopMotion::instance(); }

  // The recorded video as webcam 0, live view on and its first frame shown.
  void startLiveView() {
    sm()->changeCameras(0, Web, 0);
    QVERIFY(sm()->toggleLiveView());
    sm()->m_timer->stop();
    sm()->onTimeout();
    QCOMPARE(sm()->m_liveViewStatus, int(StopMotion::LiveViewOpen));
  }

  QString saveIn() const { return m_dir.filePath("shots"); }

  // What run wrote on the standard output.
  template <class Run>
  QByteArray standardOutputOf(Run run) {
    QFile capture(m_dir.filePath("stdout.txt"));
    if (!capture.open(QIODevice::ReadWrite | QIODevice::Truncate)) return "not captured";
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    dup2(capture.handle(), STDOUT_FILENO);
    run();
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    capture.seek(0);
    return capture.readAll();
  }

  static QDomDocument readXml(const QString &path) {
    QFile file(path);
    QDomDocument document;
    if (file.open(QIODevice::ReadOnly)) document.setContent(&file);
    return document;
  }
  static QStringList testNames(const QString &path) {
    QStringList names;
    const QDomDocument document = readXml(path);
    for (QDomElement e = document.documentElement().firstChildElement(); !e.isNull();
         e = e.nextSiblingElement())
      names << e.tagName();
    return names;
  }
  static QByteArray readBytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

private slots:
  void initTestCase() {
    f.initProgram();
    Tiio::defineStd();
    QVERIFY(m_dir.isValid());
    QCOMPARE(sm()->m_opacity, 204);  // fresh settings
    m_video = m_dir.filePath("camera.avi");
    QVERIFY(recordedwebcam::writeVideo(m_video, cv::Scalar(40, 90, 160), 40));
    recordedwebcam::useVideo(m_video);
    QVERIFY(QDir().mkpath(saveIn()));
  }
  void cleanupTestCase() {
    sm()->disconnectAllCameras();
    Webcam::setCaptureOpener(Webcam::CaptureOpener());
    f.cleanupProgram();
  }
  void init() {
    f.newScene();
    sm()->setReviewTimeDSec(0);
    sm()->setFilePath(saveIn());
    sm()->setFileType("jpg");
  }

  void opacitySteps_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("raise");
    QTest::addColumn<int>("to");
    QTest::newRow("lower default") << 204 << false << 178;
    QTest::newRow("raise default") << 204 << true << 229;
    QTest::newRow("raise to top") << 229 << true << 255;
    QTest::newRow("raise at top") << 255 << true << 255;
    QTest::newRow("lower at bottom") << 0 << false << 0;
    QTest::newRow("lower between steps") << 140 << false << 102;
    QTest::newRow("raise between steps") << 140 << true << 153;
  }
  void opacitySteps() {
    QFETCH(int, from);
    QFETCH(bool, raise);
    QFETCH(int, to);
    sm()->setOpacity(from);
    QSignalSpy changed(sm(), &StopMotion::opacityChanged);
    raise ? sm()->raiseOpacity() : sm()->lowerOpacity();
    QCOMPARE(sm()->m_opacity, to);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(int(TEnv::IntVar("StopMotionOpacity")), to);
  }

  void liveViewNeedsACamera() {
    QVERIFY(!sm()->toggleLiveView());
    QCOMPARE(f.messages(), QStringList{"No camera selected."});
    QCOMPARE(sm()->m_liveViewStatus, int(StopMotion::LiveViewClosed));
  }

  void firstFrameSetsTheDimensionsOnce() {
    sm()->changeCameras(0, Web, 0);
    QSignalSpy dimensions(sm(), &StopMotion::newDimensions);
    QSignalSpy frames(sm(), &StopMotion::newLiveViewImageReady);
    QVERIFY(sm()->toggleLiveView());
    QCOMPARE(sm()->m_liveViewStatus, int(StopMotion::LiveViewStarting));
    sm()->m_timer->stop();
    sm()->onTimeout();
    sm()->onTimeout();
    QCOMPARE(dimensions.count(), 1);
    QCOMPARE(frames.count(), 2);
    QCOMPARE(sm()->m_liveViewStatus, int(StopMotion::LiveViewOpen));
    QCOMPARE(sm()->m_liveViewImageDimensions, TDimension(64, 48));
    // The scene viewer sees the engine through its own seam.
    StopMotionLiveView *viewerSide = StopMotionLiveView::instance();
    QCOMPARE(viewerSide, static_cast<StopMotionLiveView *>(sm()));
    QVERIFY(viewerSide->getLiveViewImage());
    QCOMPARE(viewerSide->getLiveViewDpi().x, 120.0);
    QVERIFY(!sm()->toggleLiveView());
    QCOMPARE(sm()->m_liveViewStatus, int(StopMotion::LiveViewClosed));
  }

  void lookingAboveTheCaptureRowPausesLiveView() {
    startLiveView();
    sm()->m_xSheetFrameNumber = 10;
    TFrameHandle *frame       = f.app()->getCurrentFrame();
    frame->setFrame(7);
    sm()->onTimeout();
    QCOMPARE(sm()->m_liveViewStatus, int(StopMotion::LiveViewPaused));
    frame->setFrame(8);
    sm()->onTimeout();
    QCOMPARE(sm()->m_liveViewStatus, int(StopMotion::LiveViewOpen));
    sm()->pauseLiveView();  // the user's pause holds
    sm()->onTimeout();
    QCOMPARE(sm()->m_liveViewStatus, int(StopMotion::LiveViewPaused));
    sm()->pauseLiveView();
    sm()->toggleLiveView();
  }

  // A webcam that stops giving frames is said once in the status bar, never
  // on the standard output, and taken back when frames come again.
  void aSilentWebcamIsSaidInTheStatusBar() {
    StatusBar bar;
    f.app()->setStatusBar(&bar);
    const QString shortVideo = m_dir.filePath("two frames.avi");
    QVERIFY(recordedwebcam::writeVideo(shortVideo, cv::Scalar(10, 20, 30), 2));
    recordedwebcam::useVideo(shortVideo);
    QSignalSpy said(&bar, &QStatusBar::messageChanged);
    const QByteArray printed = standardOutputOf([&] {
      startLiveView();
      for (int tick = 0; tick < 4; ++tick) sm()->onTimeout();
    });
    QCOMPARE(printed, QByteArray());
    QCOMPARE(bar.currentMessage(), QString("error: frame not read from webcam"));
    QCOMPARE(said.count(), 1);
    // The camera opened again gives frames.
    sm()->m_webcam->releaseWebcam();
    sm()->onTimeout();
    QCOMPARE(bar.currentMessage(), QString());
    for (int tick = 0; tick < 3; ++tick) sm()->onTimeout();
    QCOMPARE(bar.currentMessage(), QString("error: frame not read from webcam"));
    QVERIFY(!sm()->toggleLiveView());
    QCOMPARE(bar.currentMessage(), QString());
    f.app()->setStatusBar(nullptr);
    recordedwebcam::useVideo(m_video);
  }

  void levelNames_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("next");
    QTest::addColumn<QString>("to");
    QTest::newRow("before A") << "A" << false << "ZZ";
    QTest::newRow("after Z") << "Z" << true << "AA";
    QTest::newRow("after AZ") << "AZ" << true << "BA";
    QTest::newRow("before BA") << "BA" << false << "AZ";
    QTest::newRow("before AA") << "AA" << false << "Z";
    QTest::newRow("after a typed name") << "Walk" << true << "A";
  }
  void levelNames() {
    QFETCH(QString, from);
    QFETCH(bool, next);
    QFETCH(QString, to);
    sm()->setLevelName(from);
    next ? sm()->nextName() : sm()->previousName();
    QCOMPARE(sm()->m_levelName, to);
  }

  void nextNewLevelSkipsTheSceneAndTheFolder() {
    f.m_scene->createNewLevel(OVL_XSHLEVEL, L"A");
    f.m_scene->createNewLevel(OVL_XSHLEVEL, L"B");
    QFile file(saveIn() + "/C.0001.jpg");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    sm()->setToNextNewLevel();
    QCOMPARE(sm()->m_levelName, QString("D"));
    QFile::remove(saveIn() + "/C.0001.jpg");
  }

  void frameInfo_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("color");
    QTest::addColumn<QString>("toolTip");
    QTest::newRow("new level") << "N" << "NEW" << "#00ffff" << "The level will be newly created.";
    QTest::newRow("name used elsewhere")
        << "E" << "WARNING" << "#ff0000"
        << "WARNING : Level name conflicts. There already is a level E in the scene with the "
           "path                        \n          /elsewhere/E..jpg.";
  }
  void frameInfo() {
    QFETCH(QString, name);
    QFETCH(QString, label);
    QFETCH(QString, color);
    QFETCH(QString, toolTip);
    sm()->changeCameras(0, Web, 0);
    f.m_scene->createNewLevel(OVL_XSHLEVEL, L"E", TDimension(64, 48), 0,
                              TFilePath("/elsewhere/E..jpg"));
    sm()->updateLevelNameAndFrame(name.toStdWString());
    QCOMPARE(sm()->getFrameInfoText(), label);
    QCOMPARE(sm()->getInfoColorName(), color);
    QCOMPARE(sm()->getFrameInfoToolTip(), toolTip);
  }

  void captureMakesTheNextFrameOfANewLevel() {
    startLiveView();
    sm()->updateLevelNameAndFrame(L"A");
    QSignalSpy started(sm(), &StopMotion::captureStarted);
    QSignalSpy complete(sm(), &StopMotion::captureComplete);
    sm()->captureImage();
    QCOMPARE(started.count(), 1);
    QCOMPARE(complete.count(), 1);
    QVERIFY2(QFile::exists(saveIn() + "/A.0001.jpg"), qPrintable(f.messages().join("|")));
    TXshSimpleLevel *level = f.m_scene->getLevelSet()->getLevel(L"A")->getSimpleLevel();
    QVERIFY(level);
    QVERIFY(level->getProperties()->isStopMotionLevel());
    QCOMPARE(level->getProperties()->getImageRes(), TDimension(64, 48));
    QCOMPARE(f.xsh()->getCell(0, 0).getSimpleLevel(), level);
    QCOMPARE(f.xsh()->getCell(0, 0).getFrameId(), TFrameId(1));
    QCOMPARE(sm()->m_xSheetFrameNumber, 2);
    QCOMPARE(sm()->m_frameNumber, 2);
    QCOMPARE(sm()->getFrameInfoText(), QString("ADD to 1 frame"));
    // The sidecar beside the frames names the camera and the next row.
    QDomDocument sidecar = readXml(saveIn() + "/A.xml");
    QCOMPARE(sidecar.documentElement().tagName(), QString("body"));
    QCOMPARE(sidecar.elementsByTagName("CurrentFrame").at(0).toElement().text(), QString("2"));
    QCOMPARE(sidecar.elementsByTagName("Webcam").at(0).toElement().text(), QString("yes"));
    sm()->toggleLiveView();
  }

  // A capture writes its own frame: the files of the earlier ones stay as
  // they are, unless the level holds changes not saved yet.
  void captureLeavesEarlierFramesAlone() {
    startLiveView();
    sm()->updateLevelNameAndFrame(L"K");
    sm()->captureImage();
    const QString first = saveIn() + "/K.0001.jpg";
    QFile file(first);
    QVERIFY(file.open(QIODevice::Append));
    file.write("kept");  // after the picture's end: readers ignore it
    file.close();
    const QByteArray bytes = readBytes(first);
    sm()->captureImage();
    QVERIFY(QFile::exists(saveIn() + "/K.0002.jpg"));
    QCOMPARE(readBytes(first), bytes);
    TXshSimpleLevel *level = f.m_scene->getLevelSet()->getLevel(L"K")->getSimpleLevel();
    QCOMPARE(level->getFrameCount(), 2);
    QVERIFY(!level->getDirtyFlag());

    // A frame taken out of the level and not saved yet: the capture saves
    // the whole level, which no longer has that frame's file.
    level->eraseFrame(TFrameId(1));
    level->setDirtyFlag(true);
    sm()->captureImage();
    QVERIFY(!QFile::exists(first));
    QVERIFY(QFile::exists(saveIn() + "/K.0003.jpg"));
    QVERIFY(!level->getDirtyFlag());
    sm()->toggleLiveView();
  }

  // A level shot in an earlier session, read back from its files, takes
  // the next frame: its size comes from the frames on disk.
  void captureGoesOnInALevelOfAnEarlierSession() {
    startLiveView();
    sm()->updateLevelNameAndFrame(L"S");
    sm()->captureImage();
    sm()->toggleLiveView();
    f.newScene();
    sm()->setFilePath(saveIn());
    startLiveView();
    sm()->updateLevelNameAndFrame(L"S");
    sm()->setFrameNumber(2);
    sm()->captureImage();
    QVERIFY2(QFile::exists(saveIn() + "/S.0002.jpg"), qPrintable(f.messages().join("|")));
    TXshSimpleLevel *level = f.m_scene->getLevelSet()->getLevel(L"S")->getSimpleLevel();
    QCOMPARE(level->getFrameCount(), 2);
    QCOMPARE(level->getProperties()->getImageRes(), TDimension(64, 48));
    sm()->toggleLiveView();
  }

  // The default save-in folder is the project's stop-motion folder: the
  // question names it in full, the frames go there, and the scene read back
  // while another folder is the working one finds every frame.
  void defaultFolderIsInTheProject() {
    const TFilePath projectFolder(m_dir.filePath("film"));
    const TFilePath projectPath =
        TProjectManager::instance()->projectFolderToProjectPath(projectFolder);
    auto project = std::make_shared<TProject>();
    QVERIFY(project->save(projectPath));
    project->load(projectPath);
    f.m_scene->setProject(project);
    const TFilePath scenePath = projectFolder + "scenes/shot.zmr";
    sm()->setFilePath("+stopmotion");
    startLiveView();
    sm()->updateLevelNameAndFrame(L"M");
    RkGui::ScriptedAnswers::push(1);  // create the folder
    sm()->captureImage();
    sm()->captureImage();
    sm()->toggleLiveView();
    const QString folder = projectFolder.getQString() + "/stopmotion";
    QCOMPARE(f.messages().value(0),
             QString("Folder %1 doesn't exist.\nDo you want to create it?").arg(folder));
    QVERIFY(QFile::exists(folder + "/M.0001.jpg"));
    QVERIFY(QFile::exists(folder + "/M.0002.jpg"));
    TXshSimpleLevel *level = f.m_scene->getLevelSet()->getLevel(L"M")->getSimpleLevel();
    QCOMPARE(level->getPath(), TFilePath("+stopmotion/M..jpg"));
    f.m_scene->save(scenePath);

    QTemporaryDir elsewhere;
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    KravoScene reopened;
    try {
      reopened.load(scenePath);
    } catch (...) {
    }
    QVERIFY(QDir::setCurrent(before));
    TXshLevel *again = reopened.getLevelSet()->getLevel(L"M");
    QVERIFY(again && again->getSimpleLevel());
    QCOMPARE(again->getSimpleLevel()->getFrameCount(), 2);
    for (int frame : {1, 2})
      QVERIFY(again->getSimpleLevel()->getFullsampledFrame(TFrameId(frame)));
  }

  void testShotsAreNumberedWithoutReplacingOne() {
    startLiveView();
    sm()->updateLevelNameAndFrame(L"T");
    QStringList order;
    connect(sm(), &StopMotion::captureStarted, this, [&] { order << "started"; });
    connect(sm(), &StopMotion::updateTestShots, this, [&] { order << "tests"; });
    connect(sm(), &StopMotion::captureComplete, this, [&] { order << "complete"; });
    sm()->takeTestShot();
    sm()->takeTestShot();
    disconnect(sm(), nullptr, this, nullptr);
    QCOMPARE(order, (QStringList{"started", "tests", "complete", "started", "tests", "complete"}));
    const QString tests = saveIn() + "/T_Tests";
    QVERIFY(QFile::exists(tests + "/T+0.jpg"));
    QVERIFY(QFile::exists(tests + "/T+1.jpg"));
    QImage thumb(tests + "/Thumbs/T+0.jpg");
    QCOMPARE(thumb.size(), QSize(120, 90));
    QCOMPARE(testNames(tests + "/T_tests.xml"), (QStringList{"Test_0", "Test_1"}));
    QVERIFY(readBytes(tests + "/T_tests.xml").contains("\n        <Webcam>yes</Webcam>"));

    // After the first test image is deleted by hand, the next shot neither
    // replaces the second one nor reuses a recorded number.
    QFile::remove(tests + "/T+0.jpg");
    const QByteArray second = readBytes(tests + "/T+1.jpg");
    sm()->takeTestShot();
    QCOMPARE(readBytes(tests + "/T+1.jpg"), second);
    QVERIFY(QFile::exists(tests + "/T+2.jpg"));
    QCOMPARE(testNames(tests + "/T_tests.xml"), (QStringList{"Test_0", "Test_1", "Test_2"}));
    sm()->toggleLiveView();
  }

  void testShotNeedsALevelName() {
    startLiveView();
    sm()->m_levelName.clear();
    QSignalSpy complete(sm(), &StopMotion::captureComplete);
    sm()->takeTestShot();
    QCOMPARE(f.messages(), QStringList{"No level name specified: please choose a valid level name"});
    QCOMPARE(complete.count(), 1);
    QVERIFY(!sm()->m_isTestShot);
    sm()->toggleLiveView();
  }

  // Live-view pictures of a long level are read as they are shown and only
  // the most recent ones stay in memory.
  void liveViewPicturesLoadLazily() {
    const int frames = StopMotion::LiveViewCacheSize + 6;
    sm()->updateLevelNameAndFrame(L"L");
    TXshSimpleLevel *level =
        f.m_scene->createNewLevel(OVL_XSHLEVEL, L"L", TDimension(8, 8), 0,
                                  TFilePath(saveIn()) + "L..jpg")
            ->getSimpleLevel();
    QVERIFY(level);
    const QString folder = saveIn() + "/L_LiveView";
    QVERIFY(QDir().mkpath(folder));
    TRaster32P picture(8, 8);
    picture->fill(TPixel32(10, 20, 30, 255));
    for (int i = 1; i <= frames; ++i) {
      level->setFrame(TFrameId(i), TRasterImageP(new TRasterImage(picture)));
      f.xsh()->setCell(i - 1, 0, TXshCell(level, TFrameId(i)));
      QVERIFY(JpgConverter::saveJpg(
          picture, TFilePath(folder + QString("/L.%1.jpg").arg(i, 4, 10, QChar('0')))));
    }
    QVERIFY(sm()->buildLiveViewMap(level));
    QCOMPARE(sm()->liveViewCacheCount(), 0);
    TRaster32P image;
    for (int row = 0; row < frames; ++row) QVERIFY(sm()->loadLiveViewImage(row, image));
    QCOMPARE(sm()->liveViewCacheCount(), int(StopMotion::LiveViewCacheSize));
    // The last one is served from memory.
    QVERIFY(QFile::remove(folder + QString("/L.%1.jpg").arg(frames, 4, 10, QChar('0'))));
    QVERIFY(sm()->loadLiveViewImage(frames - 1, image));
    QCOMPARE(image->getLx(), 8);
    // A row of another level is not the capture level's.
    QVERIFY(!sm()->loadLiveViewImage(frames + 3, image));
  }

  void overwritingAFrameFileAsksFirst_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("cancel") << 2;
    QTest::newRow("closed") << 0;
    QTest::newRow("overwrite") << 1;
  }
  void overwritingAFrameFileAsksFirst() {
    QFETCH(int, answer);
    startLiveView();
    sm()->updateLevelNameAndFrame(L"O");
    sm()->captureImage();
    const QString file = saveIn() + "/O.0001.jpg";
    QVERIFY(QFile::exists(file));
    QFile::resize(file, 10);  // tell a rewrite from the file left alone
    const QString sheet = f.dump();
    sm()->setFrameNumber(1);
    // With a review time, a capture that makes no frame must not leave the
    // live view stopped.
    sm()->setReviewTimeDSec(10);
    sm()->m_timer->start(40);
    RkGui::ScriptedAnswers::clear();
    RkGui::ScriptedAnswers::push(answer);
    sm()->captureImage();
    QCOMPARE(sm()->isReviewing(), answer == 1);
    QCOMPARE(sm()->m_timer->isActive(), answer != 1);
    sm()->m_reviewTimer->stop();
    sm()->m_timer->stop();
    QCOMPARE(f.messages(), QStringList{QString("File %1 already exists.\nDo you want to "
                                               "overwrite it?")
                                           .arg(file)});
    // The frame is shown already: overwriting adds no cell either.
    QCOMPARE(f.dump(), sheet);
    QCOMPARE(sm()->m_xSheetFrameNumber, 2);
    QCOMPARE(QFileInfo(file).size() > 10, answer == 1);
    QCOMPARE(sm()->m_frameNumber, answer == 1 ? 2 : 1);
    sm()->toggleLiveView();
    QFile::remove(file);
  }

  // Three frames out; a target already there is asked about each time.
  void exportImageSequence() {
    startLiveView();
    sm()->updateLevelNameAndFrame(L"E");
    for (int i = 0; i < 3; ++i) sm()->captureImage();
    sm()->toggleLiveView();
    const QString out = m_dir.filePath("export");
    QVERIFY(QDir().mkpath(out));
    QFile(out + "/E.2.jpg").open(QIODevice::WriteOnly);
    RkGui::ScriptedAnswers::clear();
    RkGui::ScriptedAnswers::pushText(out);
    RkGui::ScriptedAnswers::push(2);  // Cancel at frame 2
    QVERIFY(!sm()->exportImageSequence());
    QCOMPARE(f.messages(), (QStringList{"Export Image Sequence", "Overwrite existing files?"}));
    QCOMPARE(QImage(out + "/E.1.jpg").size(), QSize(64, 48));
    QCOMPARE(QFileInfo(out + "/E.2.jpg").size(), 0);
    QVERIFY(!QFile::exists(out + "/E.3.jpg"));
    QVERIFY(RkGui::ScriptedAnswers::popupTexts().isEmpty());

    RkGui::ScriptedAnswers::clear();
    RkGui::ScriptedAnswers::pushText(out);
    RkGui::ScriptedAnswers::push(1);
    RkGui::ScriptedAnswers::push(1);
    QVERIFY(sm()->exportImageSequence());
    QCOMPARE(QImage(out + "/E.2.jpg").size(), QSize(64, 48));
    QVERIFY(QFile::exists(out + "/E.3.jpg"));
    QCOMPARE(RkGui::ScriptedAnswers::popupTexts(), QStringList{"Successfully exported 3 images."});
  }

  void exportNeedsTheCaptureLevel_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("no name") << "" << "No level name specified: please choose a valid level name";
    QTest::newRow("no level") << "Q" << "No level exists with the current name.";
  }
  void exportNeedsTheCaptureLevel() {
    QFETCH(QString, name);
    QFETCH(QString, message);
    sm()->setLevelName(name);
    QVERIFY(!sm()->exportImageSequence());
    QCOMPARE(f.messages(), QStringList{message});
  }

  void captureNeedsARunningLiveView() {
    sm()->changeCameras(0, Web, 0);
    sm()->updateLevelNameAndFrame(L"W");
    QSignalSpy started(sm(), &StopMotion::captureStarted);
    sm()->captureImage();
    QCOMPARE(f.messages(), QStringList{"Cannot capture image unless live view is active."});
    QCOMPARE(started.count(), 0);
    QVERIFY(!QFile::exists(saveIn() + "/W.0001.jpg"));
  }
};

QTEST_MAIN(TestStopMotion)
#include "tst_stopmotion.moc"
