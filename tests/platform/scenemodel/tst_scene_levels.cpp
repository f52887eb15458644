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

#include <QFile>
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

QTEST_GUILESS_MAIN(SceneLevelsTest)
#include "tst_scene_levels.moc"
