// Names that become file names, and dragged files the program can load.

#include "dialogs.h"
#include "filenamecheck.h"
#include "resourcedrop.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class FileNameCheckTest : public QObject {
  Q_OBJECT

private slots:
  void init() { RkGui::ScriptedAnswers::clear(); }

  void names_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("reserved");
    QTest::newRow("plain") << "A" << true << false;
    QTest::newRow("blanks and dots") << "my level.v2" << true << false;
    QTest::newRow("empty") << "" << false << false;
    QTest::newRow("slash") << "a/b" << false << false;
    QTest::newRow("backslash") << "a\\b" << false << false;
    QTest::newRow("colon") << "a:b" << false << false;
    QTest::newRow("quote") << "a\"b" << false << false;
    QTest::newRow("new line") << "a\nb" << false << false;
    QTest::newRow("dot dot") << ".." << false << false;
    QTest::newRow("device") << "CON" << true << true;
    QTest::newRow("device, lower case, extension") << "com3.png" << true << true;
    QTest::newRow("device with trailing dot") << "nul." << true << true;
    QTest::newRow("device as a prefix only") << "CONTE" << true << false;
    QTest::newRow("numbered device out of range") << "LPT0" << true << false;
  }
  void names() {
    QFETCH(QString, name);
    QFETCH(bool, valid);
    QFETCH(bool, reserved);
    QCOMPARE(isValidFileName(name), valid);
    QCOMPARE(isReservedFileName(name), reserved);
    QVERIFY(RkGui::ScriptedAnswers::askedTexts().isEmpty());

    // The message forms answer the same and say why exactly when they refuse.
    QCOMPARE(isValidFileName_message(name), valid);
    QCOMPARE(isReservedFileName_message(name), reserved);
    const QStringList shown = RkGui::ScriptedAnswers::askedTexts();
    QCOMPARE(shown.size(), int(!valid) + int(reserved));
    if (!valid)
      QVERIFY(shown.first().startsWith("The file name cannot be empty or contain any of the "
                                       "following characters:"));
    if (reserved) QVERIFY(shown.last().contains(QString("\"%1\" is a name reserved").arg(name)));
  }

  void drops_data() {
    QTest::addColumn<QStringList>("files");  // names in a temporary folder; "/" a folder
    QTest::addColumn<bool>("accepted");
    QTest::newRow("a drawing") << QStringList{"a.png"} << true;
    QTest::newRow("a folder") << QStringList{"/"} << true;
    QTest::newRow("a level, a sound and a folder") << QStringList{"a.pli", "b.wav", "/"} << true;
    QTest::newRow("a text file") << QStringList{"notes.txt"} << false;
    QTest::newRow("one unknown among known") << QStringList{"a.png", "b.doc"} << false;
    QTest::newRow("nothing") << QStringList{} << false;
  }
  void drops() {
    QFETCH(QStringList, files);
    QFETCH(bool, accepted);
    QTemporaryDir dir;
    QList<QUrl> urls;
    for (const QString &file : files) {
      const QString path = file == "/" ? dir.path() : dir.filePath(file);
      if (file != "/") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
      }
      urls << QUrl::fromLocalFile(path);
    }
    QCOMPARE(acceptResourceOrFolderDrop(urls), accepted);
  }

  void remoteUrlsAreRefused() {
    QVERIFY(!acceptResourceOrFolderDrop({QUrl("https://example.com/a.png")}));
  }
};

QTEST_MAIN(FileNameCheckTest)
#include "tst_filenamecheck.moc"
