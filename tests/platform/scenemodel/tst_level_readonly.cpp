// A level's read-only state read from the disk: the permission bits of its
// file, or of every frame file of a sequence, decide; files of other levels
// that look alike do not, and a level without files is not read-only.

#include "tfilepath.h"
#include "txshsimplelevel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestLevelReadOnly : public QObject {
  Q_OBJECT

  static bool write(const QString &path, bool writable) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write("x") != 1) return false;
    file.close();
    QFile::Permissions bits = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    if (writable) bits |= QFile::WriteOwner;
    return QFile::setPermissions(path, bits);
  }

private slots:
  void readOnlyFromTheFiles_data() {
    QTest::addColumn<QString>("level");
    QTest::addColumn<QStringList>("writable");
    QTest::addColumn<QStringList>("readOnly");
    QTest::addColumn<bool>("expected");
    QTest::newRow("writable file") << "a.pli" << QStringList{"a.pli"} << QStringList() << false;
    QTest::newRow("read-only file") << "a.pli" << QStringList() << QStringList{"a.pli"} << true;
    QTest::newRow("no file") << "a.pli" << QStringList() << QStringList{"b.pli"} << false;
    QTest::newRow("writable frames")
        << "walk..png" << QStringList{"walk.0001.png", "walk.0002.png"} << QStringList() << false;
    QTest::newRow("one read-only frame")
        << "walk..png" << QStringList{"walk.0001.png"} << QStringList{"walk.0002.png"} << true;
    QTest::newRow("read-only look-alikes")
        << "walk..png" << QStringList{"walk.0001.png"}
        << QStringList{"xwalk.0001.png", "walk.0001.pngx", "run.0001.png"} << false;
  }

  void readOnlyFromTheFiles() {
    QFETCH(QString, level);
    QFETCH(QStringList, writable);
    QFETCH(QStringList, readOnly);
    QFETCH(bool, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const QString &name : writable) QVERIFY(write(dir.filePath(name), true));
    for (const QString &name : readOnly) QVERIFY(write(dir.filePath(name), false));

    TXshLevelP handle(new TXshSimpleLevel(L"level"));
    TXshSimpleLevel &sl = *handle->getSimpleLevel();
    sl.setPath(TFilePath(dir.filePath(level)));
    sl.setIsReadOnly(!expected);
    sl.updateReadOnly();
    QCOMPARE(sl.isReadOnly(), expected);
    // The state follows the disk both ways.
    for (const QString &name : readOnly)
      QVERIFY(QFile::setPermissions(dir.filePath(name), QFile::ReadOwner | QFile::WriteOwner));
    sl.updateReadOnly();
    QVERIFY(!sl.isReadOnly());
  }
};

QTEST_GUILESS_MAIN(TestLevelReadOnly)
#include "tst_level_readonly.moc"
