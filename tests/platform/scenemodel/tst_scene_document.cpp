#include "kravoscene.h"
#include "preferences.h"
#include "tcamera.h"
#include "tlevelset.h"
#include "toutputproperties.h"
#include "tproject.h"
#include "tsceneproperties.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Keeps a preference value for one test and gives the old one back.
class PreferenceGuard {
  PreferencesItemId m_id;
  QVariant m_old;

public:
  PreferenceGuard(PreferencesItemId id, const QVariant &value)
      : m_id(id), m_old(Preferences::instance()->getItem(id).value) {
    Preferences::instance()->setValue(id, value, false);
  }
  ~PreferenceGuard() { Preferences::instance()->setValue(m_id, m_old, false); }
};

}  // namespace

class SceneDocumentTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  std::shared_ptr<TProject> m_project;
  TFilePath m_root;

  TFilePath projectFolder() const { return m_root + "proj"; }
  void setUpScene(KravoScene &scene, const char *sceneFile = "scenes/shot1/shot1.zmr") {
    scene.setProject(m_project);
    if (sceneFile) scene.setScenePath(projectFolder() + sceneFile);
  }

private slots:
  void initTestCase();
  void newSceneDefaults();
  void setScenePathAndUntitled();
  void clearResetsTheScene();
  void decode_data();
  void decode();
  void codeByPriority_data();
  void codeByPriority();
  void roundTrip_data();
  void roundTrip();
  void untitledSceneFolderIsTemporary();
  void subScenePath();
  void externPath_data();
  void externPath();
  void defaultLevelPath_data();
  void defaultLevelPath();
  void levelNameWithoutSceneNumber_data();
  void levelNameWithoutSceneNumber();
  void setProjectWithRawPointerNeverDangles();
  void importedLevelPath_data();
  void importedLevelPath();
  void iconPathIsBesideTheScene();
  void overlay();
};

void SceneDocumentTest::initTestCase() {
  QVERIFY(m_dir.isValid());
  m_root    = TFilePath(m_dir.path());
  m_project = std::make_shared<TProject>();
  QVERIFY(m_project->save(projectFolder() + "proj.zmrproject"));
}

void SceneDocumentTest::newSceneDefaults() {
  KravoScene scene;
  QVERIFY(scene.isUntitled());
  QVERIFY(scene.getScenePath().isEmpty());
  QVERIFY(scene.getSceneName().empty());
  QVERIFY(scene.getProject());

  TCamera *cam = scene.getCurrentCamera();
  QVERIFY(cam);
  QCOMPARE(cam->getRes(), TDimension(1920, 1080));
  QCOMPARE(cam->getSize(), TDimensionD(16, 9));
  QCOMPARE(cam->getDpi(), TPointD(120, 120));

  TOutputProperties *out = scene.getProperties()->getOutputProperties();
  QCOMPARE(out->getFrameRate(), 24.0);
  int r0, r1, step;
  QVERIFY(!out->getRange(r0, r1, step));
  QCOMPARE(out->getPath().getUndottedType(), std::string("png"));
  QCOMPARE(out->getPath().getWideName(), std::wstring(L"untitled"));
  QCOMPARE(scene.getProperties()->getCellMarks().size(), 12);
  QCOMPARE(scene.getFrameCount(), 0);

  // Two scenes never share a temporary folder.
  KravoScene other;
  QVERIFY(scene.getTemporaryFolder() != other.getTemporaryFolder());
  QVERIFY(scene.getTemporaryFolder().getQString().contains("untitled"));
}

void SceneDocumentTest::setScenePathAndUntitled() {
  KravoScene scene;
  setUpScene(scene);
  QVERIFY(!scene.isUntitled());
  QCOMPARE(scene.getSceneName(), std::wstring(L"shot1"));
  QCOMPARE(scene.getSceneFolder(), projectFolder() + "scenes/shot1");
  TOutputProperties *out = scene.getProperties()->getOutputProperties();
  QCOMPARE(out->getPath().getWideName(), std::wstring(L"shot1"));

  // A name the user chose is kept when the scene is renamed.
  out->setPath(TFilePath("+extras/final.png"));
  scene.setScenePath(projectFolder() + "scenes/shot1/shot2.zmr");
  QCOMPARE(out->getPath(), TFilePath("+extras/final.png"));
  QCOMPARE(scene.getProperties()->getPreviewProperties()->getPath().getWideName(),
           std::wstring(L"shot2"));

  scene.setUntitled();
  QVERIFY(scene.isUntitled());
  QCOMPARE(scene.getScenePath(), projectFolder() + "scenes/shot1/shot2.zmr");
  QCOMPARE(scene.getSceneFolder(), scene.getTemporaryFolder());
}

void SceneDocumentTest::clearResetsTheScene() {
  KravoScene scene;
  setUpScene(scene);
  scene.getProperties()->getOutputProperties()->setFrameRate(12);
  scene.getCurrentCamera()->setRes(TDimension(10, 10));
  TSceneProperties *properties = scene.getProperties();
  scene.clear();
  QCOMPARE(scene.getProperties(), properties);
  QVERIFY(scene.isUntitled());
  QVERIFY(scene.getScenePath().isEmpty());
  QCOMPARE(scene.getProperties()->getOutputProperties()->getFrameRate(), 24.0);
  QCOMPARE(scene.getCurrentCamera()->getRes(), TDimension(1920, 1080));
  QCOMPARE(scene.getProject(), m_project.get());
}

void SceneDocumentTest::decode_data() {
  QTest::addColumn<QString>("coded");
  QTest::addColumn<QString>("relative");  // to the project folder; empty: unchanged
  QTest::newRow("drawings") << "+drawings/a.pli" << "drawings/a.pli";
  QTest::newRow("palettes") << "+palettes/p.qsd" << "palettes/p.qsd";
  QTest::newRow("scene folder") << "$scenefolder/x.png" << "scenes/shot1/x.png";
  // The stop-motion panel's default save-in folder is the project's.
  QTest::newRow("stop motion") << "+stopmotion/A..jpg" << "stopmotion/A..jpg";
  QTest::newRow("unknown alias") << "+nowhere/a.pli" << "";
  QTest::newRow("absolute") << "/elsewhere/a.pli" << "";
}

void SceneDocumentTest::decode() {
  QFETCH(QString, coded);
  QFETCH(QString, relative);
  KravoScene scene;
  setUpScene(scene);
  const TFilePath expected =
      relative.isEmpty() ? TFilePath(coded) : projectFolder() + TFilePath(relative);
  QCOMPARE(scene.decodeFilePath(TFilePath(coded)), expected);
}

void SceneDocumentTest::codeByPriority_data() {
  QTest::addColumn<int>("priority");
  QTest::addColumn<QString>("relative");
  QTest::addColumn<QString>("coded");
  const char *inScene = "scenes/shot1/x.png";
  QTest::newRow("scene file, project aliases") << 0 << inScene << "+scenes/shot1/x.png";
  QTest::newRow("scene file, scene alias") << 1 << inScene << "$scenefolder/x.png";
  QTest::newRow("scene file, project only") << 2 << inScene << "+scenes/shot1/x.png";
  QTest::newRow("drawing, scene alias") << 1 << "drawings/a.pli" << "+drawings/a.pli";
}

void SceneDocumentTest::codeByPriority() {
  QFETCH(int, priority);
  QFETCH(QString, relative);
  QFETCH(QString, coded);
  PreferenceGuard guard(pathAliasPriority, priority);
  QCOMPARE(Preferences::instance()->getIntValue(pathAliasPriority), priority);
  KravoScene scene;
  setUpScene(scene);
  QCOMPARE(scene.codeFilePath(projectFolder() + TFilePath(relative)), TFilePath(coded));
  // A path outside the project stays as it is.
  QCOMPARE(scene.codeFilePath(TFilePath("/elsewhere/a.pli")), TFilePath("/elsewhere/a.pli"));
}

void SceneDocumentTest::roundTrip_data() {
  QTest::addColumn<QString>("coded");
  QTest::addColumn<int>("priority");
  for (int p : {0, 1, 2})
    QTest::newRow(qPrintable(QString("drawings, priority %1").arg(p))) << "+drawings/a.pli" << p;
  QTest::newRow("scene folder, priority 1") << "$scenefolder/x.png" << 1;
  QTest::newRow("sequence, priority 0") << "+extras/sub/b..png" << 0;
  QTest::newRow("stop motion, priority 0") << "+stopmotion/A..jpg" << 0;
  QTest::newRow("stop motion, priority 2") << "+stopmotion/A..jpg" << 2;
}

void SceneDocumentTest::roundTrip() {
  QFETCH(QString, coded);
  QFETCH(int, priority);
  PreferenceGuard guard(pathAliasPriority, priority);
  KravoScene scene;
  setUpScene(scene);
  const TFilePath p(coded);
  QVERIFY(scene.decodeFilePath(p).isAbsolute());
  QCOMPARE(scene.codeFilePath(scene.decodeFilePath(p)), p);
}

void SceneDocumentTest::untitledSceneFolderIsTemporary() {
  PreferenceGuard guard(pathAliasPriority, 1);
  KravoScene scene;
  setUpScene(scene, nullptr);
  const TFilePath tmp = scene.getTemporaryFolder();
  QCOMPARE(scene.decodeFilePath(TFilePath("$scenefolder/x.png")), tmp + "x.png");
  QCOMPARE(scene.codeFilePath(tmp + "x.png"), TFilePath("$scenefolder/x.png"));
}

void SceneDocumentTest::subScenePath() {
  auto project = std::make_shared<TProject>(*m_project);
  project->setUseSubScenePath(true);
  KravoScene scene;
  scene.setProject(project);
  scene.setScenePath(projectFolder() + "scenes/shot1.zmr");
  QCOMPARE(scene.decodeFilePath(TFilePath("+drawings/a.pli")),
           projectFolder() + "drawings/shot1/a.pli");
  // Palettes and scenes are shared by every scene.
  QCOMPARE(scene.decodeFilePath(TFilePath("+palettes/p.qsd")), projectFolder() + "palettes/p.qsd");
  QCOMPARE(scene.codeFilePath(projectFolder() + "drawings/shot1/a.pli"),
           TFilePath("+drawings/a.pli"));

  // Saved under another name, the scene looks in the folder of that name.
  scene.setScenePath(projectFolder() + "scenes/shot2.zmr");
  QCOMPARE(scene.decodeFilePath(TFilePath("+drawings/a.pli")),
           projectFolder() + "drawings/shot2/a.pli");

  // An untitled scene's sub-folder says so.
  KravoScene untitled;
  untitled.setProject(project);
  QVERIFY(untitled.decodeFilePath(TFilePath("+drawings/a.pli")).getQString().contains("untitled"));
}

void SceneDocumentTest::externPath_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("base");  // "project", "root" (the project's parent) or "" (as is)
  QTest::addColumn<bool>("isExtern");
  QTest::newRow("in drawings") << "drawings/a.pli" << "project" << false;
  QTest::newRow("deep in extras") << "extras/x/y/z.wav" << "project" << false;
  QTest::newRow("coded") << "+drawings/a.pli" << "" << false;
  // The project's own folder holds more than its named folders.
  QTest::newRow("project root file") << "loose.png" << "project" << false;
  QTest::newRow("unnamed folder of the project") << "drawingsOld/a.pli" << "project" << false;
  QTest::newRow("sibling with prefix name") << "projOld/a.pli" << "root" << true;
  QTest::newRow("beside the project") << "loose.png" << "root" << true;
  QTest::newRow("elsewhere") << "/elsewhere/a.pli" << "" << true;
}

void SceneDocumentTest::externPath() {
  QFETCH(QString, path);
  QFETCH(QString, base);
  QFETCH(bool, isExtern);
  KravoScene scene;
  setUpScene(scene);
  const TFilePath fp = base == "project" ? projectFolder() + TFilePath(path)
                       : base == "root" ? m_root + TFilePath(path)
                                        : TFilePath(path);
  QCOMPARE(scene.isExternPath(fp), isExtern);
}

void SceneDocumentTest::defaultLevelPath_data() {
  QTest::addColumn<int>("type");
  QTest::addColumn<QString>("path");
  QTest::newRow("vector") << int(PLI_XSHLEVEL) << "+drawings/A.pli";
  QTest::newRow("kravo raster") << int(KVX_XSHLEVEL) << "+drawings/A.wbn";
  QTest::newRow("raster") << int(OVL_XSHLEVEL) << "+drawings/A..png";
  QTest::newRow("palette") << int(PLT_XSHLEVEL) << "+palettes/A.qsd";
  QTest::newRow("sound") << int(SND_XSHLEVEL) << "+extras/A.wav";
}

void SceneDocumentTest::defaultLevelPath() {
  QFETCH(int, type);
  QFETCH(QString, path);
  KravoScene scene;
  QCOMPARE(scene.getDefaultLevelPath(type, L"A"), TFilePath(path));
}

void SceneDocumentTest::levelNameWithoutSceneNumber_data() {
  QTest::addColumn<QString>("sceneName");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("result");
  QTest::newRow("scene prefix") << "sc012" << "sc012_A" << "A";
  QTest::newRow("longer prefix") << "sc012" << "sc012x_A" << "A";
  QTest::newRow("no underscore") << "sc012" << "sc012AB" << "sc012AB";
  QTest::newRow("six characters") << "sc012" << "sc01_A" << "sc01_A";
  QTest::newRow("other prefix") << "sc012" << "A_sc012" << "A_sc012";
  QTest::newRow("untitled scene") << "" << "anything_A" << "anything_A";
}

void SceneDocumentTest::levelNameWithoutSceneNumber() {
  QFETCH(QString, sceneName);
  QFETCH(QString, name);
  QFETCH(QString, result);
  PreferenceGuard guard(removeSceneNumberFromLoadedLevelName, true);
  KravoScene scene;
  if (!sceneName.isEmpty()) scene.setScenePath(m_root + (sceneName + ".zmr"));
  QCOMPARE(QString::fromStdWString(scene.getLevelNameWithoutSceneNumber(name.toStdWString())),
           result);

  PreferenceGuard off(removeSceneNumberFromLoadedLevelName, false);
  QCOMPARE(QString::fromStdWString(scene.getLevelNameWithoutSceneNumber(name.toStdWString())),
           name);
}

void SceneDocumentTest::setProjectWithRawPointerNeverDangles() {
  KravoScene scene;
  {
    TProject temporary(*m_project);
    scene.setProject(&temporary);
  }
  QVERIFY(scene.getProject());
  QCOMPARE(scene.decodeFilePath(TFilePath("+drawings/a.pli")), projectFolder() + "drawings/a.pli");

  // The current project is shared, not copied.
  scene.setProject(TProjectManager::instance()->getCurrentProject().get());
  QCOMPARE(scene.getProject(), TProjectManager::instance()->getCurrentProject().get());
}

void SceneDocumentTest::importedLevelPath_data() {
  QTest::addColumn<QString>("source");
  QTest::addColumn<QString>("imported");
  QTest::newRow("vector") << "/ext/a/hero.pli" << "+drawings/hero.pli";
  QTest::newRow("kravo raster") << "/ext/b.wbn" << "+drawings/b.wbn";
  QTest::newRow("sequence") << "/ext/bg..png" << "+extras/bg..png";
  QTest::newRow("palette") << "/ext/p.qsd" << "+palettes/p.qsd";
  QTest::newRow("sound") << "/ext/voice.wav" << "+extras/voice.wav";
}

void SceneDocumentTest::importedLevelPath() {
  QFETCH(QString, source);
  QFETCH(QString, imported);
  KravoScene scene;
  QCOMPARE(scene.getImportedLevelPath(TFilePath(source)), TFilePath(imported));
}

void SceneDocumentTest::iconPathIsBesideTheScene() {
  const TFilePath scenePath = projectFolder() + "scenes/shot1.zmr";
  const TFilePath icon      = KravoScene::getIconPath(scenePath);
  QVERIFY(scenePath.getParentDir().isAncestorOf(icon));
  QVERIFY(icon.getQString().contains("shot1"));
  QVERIFY(KravoScene::getIconPath(projectFolder() + "scenes/shot2.zmr") != icon);
}

void SceneDocumentTest::overlay() {
  KravoScene scene;
  QVERIFY(!scene.getOverlayLevel());
  scene.loadOverlayFile(TFilePath("+extras/guide.png"));
  QVERIFY(scene.getOverlayLevel());
  QCOMPARE(scene.getOverlayLevel()->getPath(), TFilePath("+extras/guide.png"));
  QCOMPARE(scene.getLevelSet()->getLevelCount(), 0);
  scene.setOverlayOpacity(127);
  QCOMPARE(scene.getProperties()->getOverlayOpacity(), 127);
  scene.loadOverlayFile(TFilePath());
  QVERIFY(!scene.getOverlayLevel());
}

QTEST_GUILESS_MAIN(SceneDocumentTest)
#include "tst_scene_document.moc"
