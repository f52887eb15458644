#include "scenepathcoding.h"

#include <QtTest>

using namespace ScenePathCoding;

namespace {

Folders sampleFolders() {
  Folders f;
  f.projectFolders = {{L"project", TFilePath("/p")},
                      {L"drawings", TFilePath("/p/drawings")},
                      {L"scenes", TFilePath("/p/scenes")},
                      {L"extras", TFilePath("/p/extras")}};
  f.sceneFolder    = TFilePath("/p/scenes/shot1");
  return f;
}

}  // namespace

class ScenePathCodingTest : public QObject {
  Q_OBJECT

private slots:
  void decode_data();
  void decode();
  void code_data();
  void code();
  void roundTrip_data();
  void roundTrip();
  void projectFolderMembership();
};

void ScenePathCodingTest::decode_data() {
  QTest::addColumn<QString>("coded");
  QTest::addColumn<QString>("decoded");
  QTest::newRow("project alias") << "+drawings/a.pli" << "/p/drawings/a.pli";
  QTest::newRow("nested") << "+drawings/sub/a..png" << "/p/drawings/sub/a..png";
  QTest::newRow("alias alone") << "+extras" << "/p/extras";
  QTest::newRow("scene folder") << "$scenefolder/x.png" << "/p/scenes/shot1/x.png";
  QTest::newRow("unknown alias") << "+nowhere/a.pli" << "+nowhere/a.pli";
  QTest::newRow("absolute") << "/elsewhere/a.pli" << "/elsewhere/a.pli";
  QTest::newRow("plain name") << "a.pli" << "a.pli";
  QTest::newRow("empty") << "" << "";
}

void ScenePathCodingTest::decode() {
  QFETCH(QString, coded);
  QFETCH(QString, decoded);
  QCOMPARE(ScenePathCoding::decode(TFilePath(coded), sampleFolders()), TFilePath(decoded));
}

void ScenePathCodingTest::code_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<int>("priority");
  QTest::addColumn<QString>("coded");
  // The scene folder lies inside "+scenes": the priority decides.
  const char *inScene = "/p/scenes/shot1/x.png";
  QTest::newRow("scene file, project aliases") << inScene << int(ProjectFolderAliases)
                                               << "+scenes/shot1/x.png";
  QTest::newRow("scene file, scene alias") << inScene << int(SceneFolderAlias)
                                           << "$scenefolder/x.png";
  QTest::newRow("scene file, project only") << inScene << int(ProjectFolderOnly)
                                            << "+scenes/shot1/x.png";
  // The innermost project folder wins over "+project".
  for (int p : {0, 1, 2})
    QTest::newRow(qPrintable(QString("drawing, priority %1").arg(p)))
        << "/p/drawings/a.pli" << p << "+drawings/a.pli";
  QTest::newRow("project root") << "/p/readme.txt" << 0 << "+project/readme.txt";
  QTest::newRow("outside") << "/elsewhere/a.pli" << 0 << "/elsewhere/a.pli";
  QTest::newRow("name prefix is not a folder") << "/p/drawingsX/a.pli" << 0
                                               << "+project/drawingsX/a.pli";
  QTest::newRow("already coded") << "+drawings/a.pli" << 0 << "+drawings/a.pli";
  QTest::newRow("relative") << "a.pli" << 1 << "a.pli";
}

void ScenePathCodingTest::code() {
  QFETCH(QString, path);
  QFETCH(int, priority);
  QFETCH(QString, coded);
  QCOMPARE(ScenePathCoding::code(TFilePath(path), sampleFolders(), priority), TFilePath(coded));
}

void ScenePathCodingTest::roundTrip_data() {
  QTest::addColumn<QString>("coded");
  QTest::addColumn<int>("priority");
  QTest::newRow("drawing 0") << "+drawings/a.pli" << 0;
  QTest::newRow("drawing 1") << "+drawings/a.pli" << 1;
  QTest::newRow("drawing 2") << "+drawings/a.pli" << 2;
  QTest::newRow("scene folder 1") << "$scenefolder/x.png" << 1;
  QTest::newRow("extras 2") << "+extras/sub/b.wav" << 2;
}

void ScenePathCodingTest::roundTrip() {
  QFETCH(QString, coded);
  QFETCH(int, priority);
  const Folders f = sampleFolders();
  QCOMPARE(ScenePathCoding::code(ScenePathCoding::decode(TFilePath(coded), f), f, priority),
           TFilePath(coded));
}

void ScenePathCodingTest::projectFolderMembership() {
  const Folders f = sampleFolders();
  QVERIFY(isInProjectFolder(TFilePath("/p/drawings/a.pli"), f));
  QVERIFY(isInProjectFolder(TFilePath("/p"), f));
  QVERIFY(!isInProjectFolder(TFilePath("/px/a.pli"), f));
  QVERIFY(!isInProjectFolder(TFilePath("/elsewhere/a.pli"), f));

  Folders noScene = f;
  noScene.sceneFolder = TFilePath();
  QCOMPARE(ScenePathCoding::decode(TFilePath("$scenefolder/x.png"), noScene),
           TFilePath("$scenefolder/x.png"));
  QVERIFY(isSceneFolderAlias(TFilePath("$scenefolder/x.png")));
  QVERIFY(isProjectAlias(TFilePath("+drawings/a.pli")));
  QVERIFY(!isProjectAlias(TFilePath("+")));
}

QTEST_GUILESS_MAIN(ScenePathCodingTest)
#include "tst_scene_pathcoding.moc"
