#include "dialogs.h"
#include "kravoscene.h"
#include "tlevelset.h"
#include "tsystem.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"
#include "vc_fixture.h"
#include "versioncontrol.h"
#include "versioncontrolmanager.h"

#include <QtTest>

#include <unistd.h>

using namespace vcfixture;

namespace {

const QFile::Permissions kReadOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
const QFile::Permissions kWritable = kReadOnly | QFile::WriteOwner;

// The editable frames of a level as frame numbers.
QList<int> editable(const TXshSimpleLevel *level) {
  QList<int> numbers;
  for (const TFrameId &fid : level->getEditableRange()) numbers << fid.getNumber();
  return numbers;
}

QList<int> range(int first, int last) {
  QList<int> numbers;
  for (int i = first; i <= last; ++i) numbers << i;
  return numbers;
}

}  // namespace

// Alice and Bob share a vector level "A.pli" that needs a lock; each has a
// working copy and a scene that shows the level.
class TestFrameRangeLocks : public QObject {
  Q_OBJECT

  QTemporaryDir m_root;
  QString m_alice, m_bob, m_host;

  struct UserScene {
    std::unique_ptr<KravoScene> scene;
    TXshSimpleLevel *level = nullptr;
  };

  // The user's scene with the level, read-only as its file is.
  UserScene sceneOf(const QString &wc, const QString &fileName = "A.pli") {
    UserScene us;
    us.scene.reset(new KravoScene());
    us.scene->setScenePath(TFilePath(wc + "/scenes/s.zmr"));
    TXshLevel *level = us.scene->createNewLevel(PLI_XSHLEVEL, L"A", TDimension(), 0,
                                                TFilePath(wc + "/" + fileName));
    us.level = level ? level->getSimpleLevel() : nullptr;
    if (!us.level) return us;
    for (int i = 1; i <= 10; ++i) us.level->setFrame(TFrameId(i), TImageP());
    us.level->setIsReadOnly(!VersionControlManager::isWritableByBits(wc + "/" + fileName));
    return us;
  }

  void setLocks(const QString &value) {
    const QString wc = m_alice;
    if (value.isEmpty())
      QCOMPARE(svn("alice", {"propdel", "partial-lock", "--", "A.pli"}, wc).exitCode, 0);
    else
      QCOMPARE(svn("alice", {"propset", "partial-lock", value, "--", "A.pli"}, wc).exitCode, 0);
    QCOMPARE(svn("alice", {"commit", "-q", "-m", "locks", "--", "A.pli"}, wc).exitCode, 0);
    QCOMPARE(svn("bob", {"update", "-q"}, m_bob).exitCode, 0);
    QCOMPARE(svn("alice", {"update", "-q"}, m_alice).exitCode, 0);
  }

  void applyTo(VersionControlManager &manager, TLevelSet *set, bool deleteLater) {
    manager.setFrameRange(set, deleteLater);
    QTRY_VERIFY_WITH_TIMEOUT(!manager.isRunning(), 60000);
  }

private slots:
  void initTestCase() {
    QVERIFY(m_root.isValid());
    m_host        = TSystem::getHostName();
    const QString url = createRepository(m_root.path());
    m_alice       = m_root.path() + "/alice";
    m_bob         = m_root.path() + "/bob";
    QVERIFY(checkout(url, m_alice));
    QVERIFY(checkout(url, m_bob));
    QVERIFY(writeFile(m_alice + "/A.pli", "level"));
    QVERIFY(QDir().mkpath(m_alice + "/scenes"));
    QCOMPARE(svn("alice", {"add", "-q", "--", "A.pli", "scenes"}, m_alice).exitCode, 0);
    QCOMPARE(svn("alice", {"propset", "-q", "svn:needs-lock", "*", "--", "A.pli"}, m_alice)
                 .exitCode,
             0);
    QCOMPARE(svn("alice", {"commit", "-q", "-m", "level", "--", "."}, m_alice).exitCode, 0);
    QCOMPARE(svn("bob", {"update", "-q"}, m_bob).exitCode, 0);

    SVNRepository alice, bob;
    alice.m_localPath = m_alice;
    alice.m_username  = "alice";
    bob.m_localPath   = m_bob;
    bob.m_username    = "bob";
    VersionControl::instance()->setRepositories({alice, bob});
    VersionControl::instance()->setExecutablePath(QString());
  }

  void init() { RkGui::ScriptedAnswers::clear(); }

  void rangeOfThisUserOnThisComputer_data() {
    QTest::addColumn<QString>("locks");  // HOST stands for this computer
    QTest::addColumn<QList<int>>("aliceFrames");
    QTest::addColumn<QList<int>>("bobFrames");
    QTest::newRow("alice holds 3-7") << "alice@HOST:3:7" << range(3, 7) << QList<int>();
    QTest::newRow("another computer") << "alice@elsewhere:3:7" << QList<int>() << QList<int>();
    QTest::newRow("first of two entries")
        << "alice@HOST:2:4;alice@HOST:6:9" << range(2, 4) << QList<int>();
    QTest::newRow("each user their own range")
        << "alice@HOST:3:7;bob@HOST:8:10" << range(3, 7) << range(8, 10);
    QTest::newRow("a range from frame 0 is no range") << "alice@HOST:0:4" << QList<int>()
                                                      << QList<int>();
  }

  void rangeOfThisUserOnThisComputer() {
    QFETCH(QString, locks);
    QFETCH(QList<int>, aliceFrames);
    QFETCH(QList<int>, bobFrames);
    setLocks(QString(locks).replace("HOST", m_host));
    VersionControlManager manager;
    QList<TXshSimpleLevel *> rangeSet;
    connect(&manager, &VersionControlManager::levelRangeSet, this,
            [&rangeSet](TXshSimpleLevel *level) { rangeSet << level; });

    UserScene alice = sceneOf(m_alice);
    QVERIFY(alice.level && alice.level->isReadOnly());
    applyTo(manager, alice.scene->getLevelSet(), false);
    QCOMPARE(editable(alice.level), aliceFrames);
    QCOMPARE(rangeSet, aliceFrames.isEmpty() ? QList<TXshSimpleLevel *>()
                                              : QList<TXshSimpleLevel *>{alice.level});

    UserScene bob = sceneOf(m_bob);
    QVERIFY(bob.level && bob.level->isReadOnly());
    applyTo(manager, bob.scene->getLevelSet(), false);
    QCOMPARE(editable(bob.level), bobFrames);
    // What alice holds stays read-only for bob, and the other way round.
    for (int frame = 1; frame <= 10; ++frame) {
      QCOMPARE(bob.level->isFrameReadOnly(TFrameId(frame)), !bobFrames.contains(frame));
      QCOMPARE(alice.level->isFrameReadOnly(TFrameId(frame)), !aliceFrames.contains(frame));
    }
    QCOMPARE(alice.scene->getLevelSet()->getLevelCount(), 1);
    QVERIFY(RkGui::ScriptedAnswers::askedTexts().isEmpty());
  }

  void releasedRangeIsCleared() {
    setLocks("alice@" + m_host + ":3:7");
    VersionControlManager manager;
    UserScene alice = sceneOf(m_alice);
    applyTo(manager, alice.scene->getLevelSet(), false);
    QCOMPARE(editable(alice.level), range(3, 7));

    setLocks(QString());
    auto *touched = new TLevelSet();
    QVERIFY(touched->insertLevel(alice.level));
    applyTo(manager, touched, true);
    QVERIFY(editable(alice.level).isEmpty());
    QVERIFY(alice.level->isFrameReadOnly(TFrameId(3)));
    QCOMPARE(alice.scene->getLevelSet()->getLevelCount(), 1);
  }

  void writableLevelsMakeNoQuery() {
    setLocks("alice@" + m_host + ":3:7");
    VersionControlManager manager;
    UserScene alice = sceneOf(m_alice);
    alice.level->setIsReadOnly(false);
    manager.setFrameRange(alice.scene->getLevelSet(), false);
    QVERIFY(!manager.isRunning());
    QVERIFY(editable(alice.level).isEmpty());
    QCOMPARE(alice.scene->getLevelSet()->getLevelCount(), 1);
  }

  void failures_data() {
    QTest::addColumn<QByteArray>("client");
    QTest::addColumn<QString>("message");
    QTest::newRow("client error") << QByteArray("echo 'svn: E200009: broken' >&2\nexit 1\n")
                                  << "svn: E200009: broken\n";
    QTest::newRow("truncated reply")
        << QByteArray("printf '<?xml version=\"1.0\"?><properties><target path=\"%s\">"
                      "<property name=\"partial-lock\">alice@x:1:'  \"$PWD\"\n")
        << "The version control client gave an answer that cannot be read: ";
    QTest::newRow("not xml") << QByteArray("echo 'Segmentation fault'\n")
                             << "The version control client gave an answer that cannot be read: ";
  }

  void failures() {
    QFETCH(QByteArray, client);
    QFETCH(QString, message);
    setLocks("alice@" + m_host + ":3:7");
    QTemporaryDir clientDir;
    QVERIFY(writeClient(clientDir.path(), client));
    VersionControl::instance()->setExecutablePath(clientDir.path());
    VersionControlManager manager;
    UserScene alice = sceneOf(m_alice);
    applyTo(manager, alice.scene->getLevelSet(), false);
    VersionControl::instance()->setExecutablePath(QString());
    QVERIFY(editable(alice.level).isEmpty());
    const QStringList asked = RkGui::ScriptedAnswers::askedTexts();
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked[0].startsWith(message), qPrintable(asked[0]));
    // The manager takes the next request.
    applyTo(manager, alice.scene->getLevelSet(), false);
    QCOMPARE(editable(alice.level), range(3, 7));
  }

  // Raster sequences take their range from the writable frame files.
  void rasterSequence_data() {
    QTest::addColumn<QList<int>>("writable");  // file positions, from 0
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("files 4-7") << QList<int>{4, 5, 6, 7} << true << 4 << 7;
    QTest::newRow("only file 4") << QList<int>{4} << false << 0 << 0;
    QTest::newRow("none") << QList<int>() << false << 0 << 0;
    QTest::newRow("a read-only file ends the run") << QList<int>{2, 3, 5, 6} << true << 2 << 3;
    QTest::newRow("read-only file right after the first") << QList<int>{2, 4} << false << 0 << 0;
  }

  void rasterSequence() {
    QFETCH(QList<int>, writable);
    QFETCH(bool, found);
    QFETCH(int, from);
    QFETCH(int, to);
    QTemporaryDir dir;  // outside every working copy
    for (int i = 1; i <= 10; ++i) {
      const QString file = dir.path() + QString("/A.%1.png").arg(i, 4, 10, QChar('0'));
      QVERIFY(writeFile(file, "x"));
      QVERIFY(QFile::setPermissions(file, writable.contains(i - 1) ? kWritable : kReadOnly));
    }
    // Writable files of other levels whose names hold "A.": never counted.
    for (const char *other : {"/BA.0001.png", "/BA.0002.png", "/AxB.0001.png", "/A.0001.png.x"})
      QVERIFY(writeFile(dir.path() + other, "x"));

    unsigned int f = 99, t = 99;
    QCOMPARE(VersionControlManager::getFrameRange(dir.path() + "/A..png", f, t), found);
    if (found) {
      QCOMPARE(int(f), from);
      QCOMPARE(int(t), to);
    }

    KravoScene scene;
    TXshLevel *level = scene.createNewLevel(OVL_XSHLEVEL, L"A", TDimension(4, 4), 0,
                                            TFilePath(dir.path() + "/A..png"));
    TXshSimpleLevel *sl = level->getSimpleLevel();
    for (int i = 1; i <= 10; ++i) sl->setFrame(TFrameId(i), TImageP());
    sl->setIsReadOnly(true);
    VersionControl::instance()->setUserName("alice");
    VersionControlManager manager;
    manager.setFrameRange(scene.getLevelSet(), false);
    QVERIFY(!manager.isRunning());
    QCOMPARE(editable(sl), found ? range(from + 1, to + 1) : QList<int>());
  }

  void permissionBitsAreReadEvenForTheSuperuser() {
    QTemporaryDir dir;
    const QString file = dir.path() + "/f";
    QVERIFY(writeFile(file, "x"));
    QVERIFY(QFile::setPermissions(file, kReadOnly));
    QVERIFY(!VersionControlManager::isWritableByBits(file));
    QVERIFY(QFile::setPermissions(file, kWritable));
    QVERIFY(VersionControlManager::isWritableByBits(file));
    QVERIFY(!VersionControlManager::isWritableByBits(dir.path() + "/missing"));
  }

  // For a user the permission bits apply to, the level's file can be
  // written exactly while that user holds its lock, as the bits say.
  void needsLockForAnUnprivilegedUser() {
    if (::geteuid() != 0) QSKIP("needs root to switch to the unprivileged user");
    if (QStandardPaths::findExecutable("setpriv").isEmpty()) QSKIP("setpriv missing");
    QTemporaryDir dir;
    const QString url = createRepository(dir.path());
    const QString wc  = dir.path() + "/wc";
    QVERIFY(checkout(url, wc));
    QVERIFY(writeFile(wc + "/L.pli", "x"));
    QCOMPARE(svn("alice", {"add", "-q", "--", "L.pli"}, wc).exitCode, 0);
    QCOMPARE(svn("alice", {"propset", "-q", "svn:needs-lock", "*", "--", "L.pli"}, wc).exitCode,
             0);
    QCOMPARE(svn("alice", {"commit", "-q", "-m", "l", "--", "L.pli"}, wc).exitCode, 0);
    QVERIFY(QDir().mkpath(dir.path() + "/home"));
    QCOMPARE(run("chown", {"-R", "nobody", dir.path()}).exitCode, 0);
    QVERIFY(QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFile::ExeOther));

    auto asNobody = [&](const QString &script) {
      QProcess p;
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert("HOME", dir.path() + "/home");
      p.setProcessEnvironment(env);
      p.setWorkingDirectory(wc);
      p.start("setpriv", {"--reuid=nobody", "--regid=nogroup", "--clear-groups", "sh", "-c",
                          script});
      p.waitForFinished(60000);
      return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };
    // The file belongs to nobody: its owner bits are the ones that apply.
    QVERIFY(!(QFile::permissions(wc + "/L.pli") & QFile::WriteOwner));
    QVERIFY(asNobody("echo y >> L.pli") != 0);
    QCOMPARE(asNobody("svn lock -q --non-interactive --username bob -- L.pli"), 0);
    QVERIFY(QFile::permissions(wc + "/L.pli") & QFile::WriteOwner);
    QCOMPARE(asNobody("echo y >> L.pli"), 0);
    QCOMPARE(readFile(wc + "/L.pli"), QByteArray("xy\n"));
  }
};

QTEST_GUILESS_MAIN(TestFrameRangeLocks)
#include "tst_vc_framerange.moc"
