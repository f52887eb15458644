// Copying a file or a whole numbered sequence by its level name, as the
// scene-folder copies of a save do.

#include "texception.h"
#include "tfilepath.h"
#include "tsystem.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class CopyLevelTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

  TFilePath root() const { return TFilePath(m_dir.path()); }
  static void write(const TFilePath &path, const QByteArray &data) {
    QVERIFY(TSystem::touchParentDir(path));
    QFile file(path.getQString());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
  }
  static QByteArray read(const TFilePath &path) {
    QFile file(path.getQString());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

private slots:
  void initTestCase() { QVERIFY(m_dir.isValid()); }

  void sequenceCopiesEveryFrameIntoNewFolders() {
    write(root() + "src/run.0001.png", "one");
    write(root() + "src/run.0002.png", "two");
    write(root() + "src/other.0001.png", "other");
    QVERIFY(TSystem::copyFileOrLevel(root() + "dst/deep/walk..png", root() + "src/run..png"));
    QCOMPARE(read(root() + "dst/deep/walk.0001.png"), QByteArray("one"));
    QCOMPARE(read(root() + "dst/deep/walk.0002.png"), QByteArray("two"));
    QVERIFY(!QFile::exists((root() + "dst/deep/walk.0003.png").getQString()));
    QVERIFY(!QFile::exists((root() + "dst/deep/other.0001.png").getQString()));
  }

  void plainFileReplacesTheTarget() {
    write(root() + "a.pli", "new");
    write(root() + "b/a.pli", "old");
    QVERIFY(TSystem::copyFileOrLevel(root() + "b/a.pli", root() + "a.pli"));
    QCOMPARE(read(root() + "b/a.pli"), QByteArray("new"));
  }

  void missingSourceFailsAndWritesNothing() {
    QVERIFY(!TSystem::copyFileOrLevel(root() + "c/x..png", root() + "none..png"));
    QVERIFY_EXCEPTION_THROWN(
        TSystem::copyFileOrLevel_throw(root() + "c/y.pli", root() + "none.pli"), TException);
    QVERIFY(!QFile::exists((root() + "c/y.pli").getQString()));
  }
};

QTEST_GUILESS_MAIN(CopyLevelTest)
#include "tst_system_copylevel.moc"
