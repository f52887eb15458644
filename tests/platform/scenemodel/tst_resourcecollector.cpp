// Gathering a scene's files from outside its project: what is copied (frames
// and companion files under the level's name), what stays (files inside the
// project, missing files), the paths the scene then names, and a copy that
// fails half-way leaving nothing behind.

#include "kravoscene.h"
#include "preferences.h"
#include "resourcecollector.h"
#include "sceneresources.h"
#include "tenv.h"
#include "texception.h"
#include "tproject.h"
#include "txshleveltypes.h"
#include "txshpalettelevel.h"
#include "txshsimplelevel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class TstResourceCollector : public QObject {
  Q_OBJECT

  QTemporaryDir m_profile;
  std::unique_ptr<QTemporaryDir> m_dir;
  std::shared_ptr<TProject> m_project;

  QString at(const QString &relative) const { return m_dir->filePath(relative); }
  void write(const QString &relative, const QByteArray &data) const {
    QVERIFY(QDir().mkpath(QFileInfo(at(relative)).absolutePath()));
    QFile file(at(relative));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
  }
  QByteArray read(const QString &relative) const {
    QFile file(at(relative));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  QStringList list(const QString &relative) const {
    return QDir(at(relative)).entryList(QDir::Files, QDir::Name);
  }
  void newScene(KravoScene &scene) const {
    scene.setProject(m_project);
    scene.setScenePath(TFilePath(at("proj/scenes/shot.zmr")));
  }
  static TXshSimpleLevel *level(KravoScene &scene, int type, const std::wstring &name,
                                const QString &path) {
    return scene.createNewLevel(type, name, TDimension(), 0, TFilePath(path))->getSimpleLevel();
  }

private slots:
  void initTestCase() {
    QVERIFY(m_profile.isValid());
    TEnv::setProfileDir(m_profile.path());
    Preferences::instance()->load();
  }
  void cleanupTestCase() { TEnv::setProfileDir(QString()); }
  void init() {
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    m_project = std::make_shared<TProject>();
    QVERIFY(m_project->save(TFilePath(at("proj/proj.zmrproject"))));
  }

  // A "wbn" from outside comes in with its palette and hooks; a sequence
  // with every frame; a level used twice, and one inside the project or
  // missing, add nothing.
  void gathersLevelsWithTheirFiles() {
    write("out/ink.wbn", "level");
    write("out/ink.qsd", "palette");
    write("out/ink_hooks.xml", "hooks");
    for (const char *frame : {"out/run.0001.png", "out/run.0002.png"}) write(frame, frame);
    write("proj/drawings/mine.pli", "inside");

    KravoScene scene;
    newScene(scene);
    TXshSimpleLevel *ink  = level(scene, KVX_XSHLEVEL, L"ink", at("out/ink.wbn"));
    TXshSimpleLevel *run  = level(scene, OVL_XSHLEVEL, L"run", at("out/run..png"));
    TXshSimpleLevel *run2 = level(scene, OVL_XSHLEVEL, L"run2", at("out/run..png"));
    TXshSimpleLevel *mine = level(scene, PLI_XSHLEVEL, L"mine", at("proj/drawings/mine.pli"));
    TXshSimpleLevel *gone = level(scene, OVL_XSHLEVEL, L"gone", at("out/gone.png"));
    const TFilePath minePath = mine->getPath(), gonePath = gone->getPath();

    ResourceCollector collector(&scene);
    SceneResources(&scene, nullptr).accept(&collector, true);

    QCOMPARE(collector.getCollectedResourceCount(), 2);
    QCOMPARE(list("proj/drawings"), (QStringList{"ink.qsd", "ink.wbn", "ink_hooks.xml", "mine.pli"}));
    QCOMPARE(read("proj/drawings/ink.qsd"), QByteArray("palette"));
    QCOMPARE(list("proj/extras"), (QStringList{"run.0001.png", "run.0002.png"}));
    QCOMPARE(scene.decodeFilePath(ink->getPath()), TFilePath(at("proj/drawings/ink.wbn")));
    QVERIFY(!ink->getPath().isAbsolute());  // coded for the project
    QCOMPARE(scene.decodeFilePath(run->getPath()), TFilePath(at("proj/extras/run..png")));
    QCOMPARE(run2->getPath(), run->getPath());
    QCOMPARE(mine->getPath(), minePath);
    QCOMPARE(gone->getPath(), gonePath);
    // The originals stay.
    QCOMPARE(list("out").size(), 5);
  }

  // A copy that cannot be made throws; the level keeps its path and nothing
  // counts as gathered.
  void failedCopyLeavesNothing() {
    for (const char *frame : {"out/run.0001.png", "out/run.0002.png"}) write(frame, frame);
    KravoScene scene;
    newScene(scene);
    TXshSimpleLevel *run = level(scene, OVL_XSHLEVEL, L"run", at("out/run..png"));
    const TFilePath before = run->getPath();
    // The destination folder cannot be made: its place is a file.
    QDir(at("proj/extras")).removeRecursively();
    write("proj/extras", "not a folder");

    ResourceCollector collector(&scene);
    bool thrown = false;
    try {
      SceneResources(&scene, nullptr).accept(&collector, true);
    } catch (const TException &) {
      thrown = true;
    }
    QVERIFY(thrown);
    QCOMPARE(run->getPath(), before);
    QCOMPARE(collector.getCollectedResourceCount(), 0);
  }

  // The copies of a scene that could not be saved are taken back.
  void removeCollectedFilesTakesCopiesBack() {
    write("out/a.png", "a");
    KravoScene scene;
    newScene(scene);
    level(scene, OVL_XSHLEVEL, L"a", at("out/a.png"));
    ResourceCollector collector(&scene);
    SceneResources(&scene, nullptr).accept(&collector, true);
    QCOMPARE(list("proj/extras"), QStringList{"a.png"});
    collector.removeCollectedFiles();
    QVERIFY(list("proj/extras").isEmpty());
    QCOMPARE(collector.getCollectedResourceCount(), 0);
    QCOMPARE(read("out/a.png"), QByteArray("a"));
  }
};

QTEST_GUILESS_MAIN(TstResourceCollector)
#include "tst_resourcecollector.moc"
