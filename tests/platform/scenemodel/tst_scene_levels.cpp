#include "childstack.h"
#include "kravoscene.h"
#include "levelproperties.h"
#include "tcamera.h"
#include "tlevelset.h"
#include "toutputproperties.h"
#include "tproject.h"
#include "tsceneproperties.h"
#include "tstageobjecttree.h"
#include "tsystem.h"
#include "txsheet.h"
#include "txshcell.h"
#include "txshchildlevel.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"
#include "txshsoundlevel.h"

#include "texception.h"
#include "tiio.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class SceneLevelsTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  std::shared_ptr<TProject> m_project;

  TFilePath projectFolder() const { return TFilePath(m_dir.path()) + "proj"; }

private slots:
  void initTestCase();
  void sceneOwnsItsParts();
  void createByKind_data();
  void createByKind();
  void uniqueNames();
  void defaultNameSkipsExistingFiles();
  void drawingTakesCameraOrGivenFormat();
  void givenPathIsKept();
  void childLevelHasItsOwnXsheet();
  void refusedRequests();
  void clearEmptiesCastAndXsheet();
  void frameCountOfTheTopXsheet();
  void soundLevelsFollowTheFrameRate();
  void currentCameraIsTheXsheetCamera();
  void loadLevelReadsFramesIntoTheCast();
  void loadLevelRefusals();
  void loadedPicturesGiveResolutionAndDpi_data();
  void loadedPicturesGiveResolutionAndDpi();
};

void SceneLevelsTest::initTestCase() {
  QVERIFY(m_dir.isValid());
  m_project = std::make_shared<TProject>();
  QVERIFY(m_project->save(projectFolder() + "proj.zmrproject"));
}

void SceneLevelsTest::sceneOwnsItsParts() {
  KravoScene scene;
  QVERIFY(scene.getTopXsheet());
  QCOMPARE(scene.getXsheet(), scene.getTopXsheet());
  QCOMPARE(scene.getTopXsheet()->getScene(), &scene);
  QCOMPARE(scene.getChildStack()->getTopXsheet(), scene.getTopXsheet());
  QCOMPARE(scene.getLevelSet()->getLevelCount(), 0);
}

void SceneLevelsTest::createByKind_data() {
  QTest::addColumn<int>("type");
  QTest::addColumn<bool>("simple");
  QTest::newRow("vector") << int(PLI_XSHLEVEL) << true;
  QTest::newRow("kravo raster") << int(KVX_XSHLEVEL) << true;
  QTest::newRow("raster") << int(OVL_XSHLEVEL) << true;
  QTest::newRow("sub-xsheet") << int(CHILD_XSHLEVEL) << false;
  QTest::newRow("palette") << int(PLT_XSHLEVEL) << false;
  QTest::newRow("sound text") << int(SND_TXT_XSHLEVEL) << false;
}

void SceneLevelsTest::createByKind() {
  QFETCH(int, type);
  QFETCH(bool, simple);
  KravoScene scene;
  scene.setProject(m_project);
  TXshLevel *level = scene.createNewLevel(type, L"Hero");
  QVERIFY(level);
  QCOMPARE(level->getType(), type);
  QCOMPARE(level->getName(), std::wstring(L"Hero"));
  QCOMPARE(level->getScene(), &scene);
  QCOMPARE(scene.getLevelSet()->getLevel(L"Hero"), level);
  QCOMPARE(level->getSimpleLevel() != nullptr, simple);
  if (simple) QCOMPARE(level->getPath(), scene.getDefaultLevelPath(type, L"Hero"));
}

void SceneLevelsTest::uniqueNames() {
  KravoScene scene;
  scene.setProject(m_project);
  TXshLevel *a  = scene.createNewLevel(PLI_XSHLEVEL, L"A");
  TXshLevel *a2 = scene.createNewLevel(PLI_XSHLEVEL, L"A");
  TXshLevel *a3 = scene.createNewLevel(KVX_XSHLEVEL, L"A");
  QVERIFY(a && a2 && a3);
  QCOMPARE(a->getName(), std::wstring(L"A"));
  QVERIFY(a2->getName() != a->getName());
  QVERIFY(a3->getName() != a->getName() && a3->getName() != a2->getName());
  QCOMPARE(scene.getLevelSet()->getLevelCount(), 3);

  // With no name the scene picks a free one.
  TXshLevel *b = scene.createNewLevel(PLI_XSHLEVEL);
  TXshLevel *c = scene.createNewLevel(PLI_XSHLEVEL);
  QVERIFY(b && c);
  QVERIFY(!b->getName().empty());
  QVERIFY(b->getName() != c->getName());
  QVERIFY(b->getName() != L"A" && c->getName() != L"A");
}

void SceneLevelsTest::defaultNameSkipsExistingFiles() {
  KravoScene scene;
  scene.setProject(m_project);
  const TFilePath taken = scene.decodeFilePath(scene.getDefaultLevelPath(PLI_XSHLEVEL, L"A"));
  QVERIFY(TSystem::touchParentDir(taken));
  QFile file(taken.getQString());
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.close();

  TXshLevel *level = scene.createNewLevel(PLI_XSHLEVEL);
  QVERIFY(level);
  QVERIFY(level->getName() != L"A");
  QVERIFY(!TSystem::doesExistFileOrLevel(scene.decodeFilePath(level->getPath())));
  QFile::remove(taken.getQString());
}

void SceneLevelsTest::drawingTakesCameraOrGivenFormat() {
  KravoScene scene;
  scene.getCurrentCamera()->setRes(TDimension(960, 540));
  scene.getProperties()->setFullcolorSubsampling(2);

  TXshSimpleLevel *byCamera = scene.createNewLevel(OVL_XSHLEVEL, L"R")->getSimpleLevel();
  QVERIFY(byCamera);
  QCOMPARE(byCamera->getProperties()->getImageRes(), TDimension(960, 540));
  QCOMPARE(byCamera->getProperties()->getDpi(), TPointD(60, 60));
  QCOMPARE(byCamera->getProperties()->getDpiPolicy(), LevelOptions::DP_CustomDpi);
  QCOMPARE(byCamera->getProperties()->getSubsampling(), 2);

  TXshSimpleLevel *given =
      scene.createNewLevel(KVX_XSHLEVEL, L"K", TDimension(100, 50), 72)->getSimpleLevel();
  QVERIFY(given);
  QCOMPARE(given->getProperties()->getImageRes(), TDimension(100, 50));
  QCOMPARE(given->getProperties()->getDpi(), TPointD(72, 72));
}

void SceneLevelsTest::givenPathIsKept() {
  KravoScene scene;
  const TFilePath path("+extras/special/hero.pli");
  TXshLevel *level = scene.createNewLevel(PLI_XSHLEVEL, L"Hero", TDimension(), 0, path);
  QVERIFY(level);
  QCOMPARE(level->getPath(), path);
}

void SceneLevelsTest::childLevelHasItsOwnXsheet() {
  KravoScene scene;
  TXshLevel *level = scene.createNewLevel(CHILD_XSHLEVEL);
  QVERIFY(level && level->getChildLevel());
  TXsheet *sub = level->getChildLevel()->getXsheet();
  QVERIFY(sub);
  QVERIFY(sub != scene.getTopXsheet());
  QCOMPARE(sub->getScene(), &scene);
}

void SceneLevelsTest::refusedRequests() {
  KravoScene scene;
  QVERIFY(!scene.createNewLevel(UNKNOWN_XSHLEVEL, L"X"));
  QVERIFY(!scene.createNewLevel(ZERARYFX_XSHLEVEL, L"X"));
  // A name that would put the file outside the drawings folder.
  QVERIFY(!scene.createNewLevel(PLI_XSHLEVEL, L"../../evil"));
  QVERIFY(!scene.createNewLevel(PLI_XSHLEVEL, L".."));
  QCOMPARE(scene.getLevelSet()->getLevelCount(), 0);
}

void SceneLevelsTest::clearEmptiesCastAndXsheet() {
  KravoScene scene;
  TXshLevel *level = scene.createNewLevel(PLI_XSHLEVEL, L"A");
  QVERIFY(level);
  scene.getTopXsheet()->setCell(0, 0, TXshCell(level, TFrameId(1)));
  QCOMPARE(scene.getFrameCount(), 1);
  scene.clear();
  QCOMPARE(scene.getLevelSet()->getLevelCount(), 0);
  QCOMPARE(scene.getFrameCount(), 0);
  QCOMPARE(scene.getTopXsheet()->getScene(), &scene);
}

void SceneLevelsTest::frameCountOfTheTopXsheet() {
  KravoScene scene;
  scene.setProject(m_project);
  TXshLevel *level = scene.createNewLevel(PLI_XSHLEVEL, L"A");
  for (int r = 0; r < 5; ++r) scene.getTopXsheet()->setCell(r, 0, TXshCell(level, TFrameId(1)));
  QCOMPARE(scene.getFrameCount(), 5);

  // A scene known only by the path of a file that cannot be read counts 0.
  KravoScene pathOnly;
  pathOnly.setProject(m_project);
  pathOnly.setScenePath(projectFolder() + "scenes/missing.zmr");
  QCOMPARE(pathOnly.getFrameCount(), 0);
}

void SceneLevelsTest::soundLevelsFollowTheFrameRate() {
  KravoScene scene;
  TXshSoundLevel *sound = new TXshSoundLevel(L"voice", 24);
  sound->setType(SND_XSHLEVEL);
  QVERIFY(scene.getLevelSet()->insertLevel(sound));
  scene.getProperties()->getOutputProperties()->setFrameRate(25);
  scene.updateSoundColumnFrameRate();
  QCOMPARE(sound->getFrameRate(), 25.0);
}

void SceneLevelsTest::currentCameraIsTheXsheetCamera() {
  KravoScene scene;
  TCamera *camera = scene.getCurrentCamera();
  QVERIFY(camera);
  QCOMPARE(camera, scene.getTopXsheet()->getStageObjectTree()->getCurrentCamera());
  QCOMPARE(camera->getRes(), TDimension(1920, 1080));
  QCOMPARE(camera->getDpi(), TPointD(120, 120));
}

namespace {

void sceneLevelsWritePicture(const QString &path, QColor colour) {
  QImage image(8, 6, QImage::Format_ARGB32);
  image.fill(colour);
  QVERIFY(image.save(path));
}

}  // namespace

void SceneLevelsTest::loadLevelReadsFramesIntoTheCast() {
  initImageIo();
  QTemporaryDir files;
  sceneLevelsWritePicture(files.filePath("run.0001.png"), Qt::red);
  sceneLevelsWritePicture(files.filePath("run.0002.png"), Qt::green);
  sceneLevelsWritePicture(files.filePath("run.0003.png"), Qt::blue);
  sceneLevelsWritePicture(files.filePath("still.png"), Qt::red);

  KravoScene scene;
  scene.setProject(m_project);
  TXshLevel *taken = scene.createNewLevel(PLI_XSHLEVEL, L"run");
  TXshLevel *run   = scene.loadLevel(TFilePath(files.filePath("run..png")));
  QVERIFY(run && run->getSimpleLevel() && taken);
  // The taken name gets a variant; the path is the file's.
  QVERIFY(run->getName() != L"run");
  QCOMPARE(run->getType(), int(OVL_XSHLEVEL));
  QCOMPARE(scene.decodeFilePath(run->getPath()), TFilePath(files.filePath("run..png")));
  QCOMPARE(run->getSimpleLevel()->getFids(),
           (std::vector<TFrameId>{TFrameId(1), TFrameId(2), TFrameId(3)}));
  QVERIFY(run->getSimpleLevel()->getFullsampledFrame(TFrameId(2)));
  QVERIFY(!run->getSimpleLevel()->getDirtyFlag());
  QCOMPARE(scene.getLevelSet()->getLevel(scene, TFilePath(files.filePath("run..png"))), run);

  // A frame list keeps those frames only; a given name is used.
  TXshLevel *some = scene.loadLevel(TFilePath(files.filePath("run..png")), nullptr, L"Some",
                                    {TFrameId(1), TFrameId(3)});
  QVERIFY(some);
  QCOMPARE(some->getName(), std::wstring(L"Some"));
  QCOMPARE(some->getSimpleLevel()->getFids(), (std::vector<TFrameId>{TFrameId(1), TFrameId(3)}));
  // It is a part of its file: saved over it, the frame left out stays.
  QVERIFY(some->getSimpleLevel()->isSubsequence());
  some->getSimpleLevel()->setDirtyFlag(true);
  some->getSimpleLevel()->save();
  QVERIFY(QFile::exists(files.filePath("run.0002.png")));
  QCOMPARE(QImage(files.filePath("run.0002.png")).pixelColor(0, 0), QColor(Qt::green));

  TXshLevel *still = scene.loadLevel(TFilePath(files.filePath("still.png")));
  QVERIFY(still);
  QCOMPARE(still->getSimpleLevel()->getFids(),
           std::vector<TFrameId>{TFrameId(TFrameId::NO_FRAME)});
  QCOMPARE(scene.getLevelSet()->getLevelCount(), 4);
}

void SceneLevelsTest::loadLevelRefusals() {
  QTemporaryDir files;
  QFile palette(files.filePath("p.qsd"));
  QVERIFY(palette.open(QIODevice::WriteOnly));
  palette.write("<palette/>");
  palette.close();
  QFile broken(files.filePath("broken.pli"));
  QVERIFY(broken.open(QIODevice::WriteOnly));
  broken.write("not a vector level");
  broken.close();

  KravoScene scene;
  scene.setProject(m_project);
  // Not a drawing level: nothing loaded.
  QVERIFY(!scene.loadLevel(TFilePath(files.filePath("p.qsd"))));
  // Missing or damaged: an exception, and the cast stays as it was.
  QVERIFY_EXCEPTION_THROWN(scene.loadLevel(TFilePath(files.filePath("none.png"))), TException);
  QVERIFY_EXCEPTION_THROWN(scene.loadLevel(TFilePath(files.filePath("broken.pli"))), TException);
  QCOMPARE(scene.getLevelSet()->getLevelCount(), 0);
  // A missing sequence is named as its frames would be, not by its level name.
  for (const QString &missing : {QString("none.png"), QString("sky..png")}) {
    QString message;
    try {
      scene.loadLevel(TFilePath(files.filePath(missing)));
    } catch (const TException &e) {
      message = QString::fromStdWString(e.getMessage());
    }
    const QString shown = missing == "none.png" ? files.filePath("none.png")
                                                : files.filePath("sky.png (image sequence)");
    QCOMPARE(message, "The file " + shown + " does not exist");
  }
}

void SceneLevelsTest::loadedPicturesGiveResolutionAndDpi_data() {
  QTest::addColumn<QString>("file");   // what is loaded
  QTest::addColumn<QStringList>("written");
  QTest::addColumn<int>("dpi");        // 0: the files carry none
  QTest::newRow("sequence at 120 dpi")
      << "run..png" << QStringList{"run.0001.png", "run.0002.png"} << 120;
  QTest::newRow("single picture at 300 dpi") << "still.png" << QStringList{"still.png"} << 300;
  QTest::newRow("without dpi") << "plain.png" << QStringList{"plain.png"} << 0;
}

// A level read from picture files has their size and, when they carry one,
// their dpi: the level follows its images at that dpi.
void SceneLevelsTest::loadedPicturesGiveResolutionAndDpi() {
  QFETCH(QString, file);
  QFETCH(QStringList, written);
  QFETCH(int, dpi);
  initImageIo();
  QTemporaryDir files;
  for (const QString &name : written) {
    QImage image(200, 150, QImage::Format_ARGB32);
    image.fill(Qt::red);
    if (dpi > 0) {
      image.setDotsPerMeterX(qRound(dpi / 0.0254));
      image.setDotsPerMeterY(qRound(dpi / 0.0254));
    }
    QVERIFY(image.save(files.filePath(name)));
  }

  KravoScene scene;
  scene.setProject(m_project);
  TXshLevel *level = scene.loadLevel(TFilePath(files.filePath(file)));
  QVERIFY(level && level->getSimpleLevel());
  TXshSimpleLevel *sl = level->getSimpleLevel();
  const LevelProperties *props = sl->getProperties();
  QCOMPARE(props->getImageRes(), TDimension(200, 150));
  const TPointD imageDpi = props->getImageDpi();
  QCOMPARE(qRound(imageDpi.x), dpi);
  QCOMPARE(qRound(imageDpi.y), dpi);
  if (dpi > 0) {
    QCOMPARE(props->getDpiPolicy(), LevelOptions::DP_ImageDpi);
    QCOMPARE(qRound(sl->getDpi().x), dpi);
  }
  QVERIFY(!sl->getDirtyFlag());
}

QTEST_GUILESS_MAIN(SceneLevelsTest)
#include "tst_scene_levels.moc"
