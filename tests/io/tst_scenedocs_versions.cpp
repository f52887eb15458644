// Save Scene Version: the next free numbered name, and the old file left
// alone.

#include "scenedocsfixture.h"

class SceneDocsVersionsTest : public QObject {
  Q_OBJECT

  SceneDocsFixture m_env;

private slots:
  void initTestCase() { QVERIFY(m_env.setUp()); }

  void init() { RkGui::ScriptedAnswers::clear(); }

  void numberedNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<QString>("next");
    QTest::newRow("no number") << "shot.zmr" << QStringList() << "shot1.zmr";
    QTest::newRow("no number, 1 taken") << "shot.zmr" << QStringList{"shot1.zmr"} << "shot2.zmr";
    QTest::newRow("padded") << "shot_v009.zmr" << QStringList() << "shot_v010.zmr";
    QTest::newRow("outgrows padding") << "shot_v999.zmr" << QStringList() << "shot_v1000.zmr";
    QTest::newRow("two digits") << "take07.zmr" << QStringList() << "take08.zmr";
    QTest::newRow("two digits, next taken") << "take07.zmr" << QStringList{"take08.zmr"}
                                            << "take09.zmr";
  }

  void numberedNames() {
    QFETCH(QString, name);
    QFETCH(QStringList, taken);
    QFETCH(QString, next);
    QTemporaryDir folder;
    for (const QString &file : taken) SceneDocsFixture::writeBytes(folder.filePath(file), "x");
    std::string path = folder.filePath(name).toStdString();
    IoCmd::incrementNumberedFilename(path);
    QCOMPARE(QString::fromStdString(path), folder.filePath(next));
  }

  void makeNumberedFilename() {
    QCOMPARE(IoCmd::makeNumberedFilename("a", 7, "zmr", 3), std::string("a007.zmr"));
    QCOMPARE(IoCmd::makeNumberedFilename("a", 1234, "zmr", 3), std::string("a1234.zmr"));
    QCOMPARE(IoCmd::makeNumberedFilename("a", 7, "zmr", 0), std::string("a7.zmr"));
  }

  // The scene goes to the next name; the file it came from is not written.
  void saveSceneVersionKeepsTheOldFile() {
    const QString path = m_env.scenesFolder() + "/take07.zmr";
    SceneDocsFixture::writeScene(path);
    SceneDocsFixture::writeBytes(m_env.scenesFolder() + "/take08.zmr", "taken");
    SceneDocsFixture::freshCurrentScene(false);
    QVERIFY(IoCmd::loadScene(TFilePath(path), false, false));
    const QByteArray before = SceneDocsFixture::readBytes(path);
    SceneDocsFixture::handle()->setDirtyFlag(true);

    QVERIFY(IoCmd::saveSceneVersion());
    const QString saved = m_env.scenesFolder() + "/take09.zmr";
    QVERIFY(QFileInfo::exists(saved));
    QCOMPARE(SceneDocsFixture::readBytes(path), before);
    QCOMPARE(SceneDocsFixture::readBytes(m_env.scenesFolder() + "/take08.zmr"),
             QByteArray("taken"));
    QCOMPARE(SceneDocsFixture::scene()->getScenePath(), TFilePath(saved));
  }
};

QTEST_MAIN(SceneDocsVersionsTest)
#include "tst_scenedocs_versions.moc"
