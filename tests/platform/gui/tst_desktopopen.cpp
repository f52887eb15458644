// Opening with the desktop's program on a system that has none for it: the
// user is told what could not be opened, with the address or the path. An
// xdg-open that finds no program says so by its exit status alone. Every
// open goes to one replaceable opener: test programs keep one that opens
// nothing, and this test puts the desktop's own back for itself.

#include "desktopopen.h"
#include "dialogs.h"
#include "tfilepath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

class DesktopOpenTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  RkGui::DesktopOpener m_testsOpener;

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    // A test program opens nothing unless its test catches the open.
    m_testsOpener = RkGui::setDesktopOpener(RkGui::DesktopOpener());
    QVERIFY(m_testsOpener);
    // No browser or file manager can be found.
    qputenv("PATH", m_dir.filePath("nothing").toLocal8Bit());
    qunsetenv("BROWSER");
    qunsetenv("DEFAULT_BROWSER");
  }
  void cleanupTestCase() { RkGui::setDesktopOpener(m_testsOpener); }
  void init() {
    RkGui::ScriptedAnswers::clear();
    qputenv("PATH", m_dir.filePath("nothing").toLocal8Bit());
  }

  // A replaced opener takes addresses and paths alike and answers for them;
  // the desktop's own is not asked, and tells nothing. An empty one puts the
  // desktop's own back.
  void aReplacedOpenerTakesEveryOpen_data() {
    QTest::addColumn<bool>("opens");
    QTest::newRow("opens") << true;
    QTest::newRow("cannot open") << false;
  }
  void aReplacedOpenerTakesEveryOpen() {
    QFETCH(bool, opens);
    QList<QUrl> taken;
    const RkGui::DesktopOpener opener = [&taken, opens](const QUrl &url) {
      taken << url;
      return opens;
    };
    QVERIFY(!RkGui::setDesktopOpener(opener));
    const QString folder = m_dir.filePath("renders #1");
    QCOMPARE(RkGui::openWithDesktop(QUrl("https://example.invalid/forum")), opens);
    QCOMPARE(RkGui::openWithDesktop(TFilePath(folder)), opens);
    QVERIFY(RkGui::setDesktopOpener(RkGui::DesktopOpener()));

    QCOMPARE(taken,
             QList<QUrl>({QUrl("https://example.invalid/forum"), QUrl::fromLocalFile(folder)}));
    QVERIFY(RkGui::ScriptedAnswers::askedTexts().isEmpty());
    QVERIFY(QCoreApplication::instance()->findChildren<QProcess *>("desktopOpen").isEmpty());
    // The desktop's own again: nothing on PATH opens it.
    QVERIFY(!RkGui::openWithDesktop(QUrl("https://example.invalid/forum")));
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts().size(), 1);
    QCOMPARE(taken.size(), 2);
  }

  void nothingToOpenWithTellsTheUser_data() {
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<QString>("shown");
    QTest::newRow("web page") << QUrl("https://example.invalid/manual")
                              << "https://example.invalid/manual";
    const QString folder = QDir::cleanPath(QDir::tempPath()) + "/reports folder #1";
    QTest::newRow("folder") << QUrl::fromLocalFile(folder) << folder;
  }
  void nothingToOpenWithTellsTheUser() {
    QFETCH(QUrl, url);
    QFETCH(QString, shown);
    QVERIFY(!RkGui::openWithDesktop(url));
    const QStringList told = RkGui::ScriptedAnswers::askedTexts();
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.first().contains("\n" + shown + "\n"), qPrintable(told.first()));
  }

  // A folder given as a path (an export's "Open containing folder") is told
  // the same way.
  void folderPathTellsTheUser() {
    const QString folder = m_dir.filePath("exports #2");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(!RkGui::openWithDesktop(TFilePath(folder)));
    const QStringList told = RkGui::ScriptedAnswers::askedTexts();
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.first().contains("\n" + folder + "\n"), qPrintable(told.first()));
  }

  void xdgOpenIsWaitedFor_data() {
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("told");
    QTest::newRow("finds no program") << 3 << true;
    QTest::newRow("opens it") << 0 << false;
  }
  void xdgOpenIsWaitedFor() {
    QFETCH(int, exitCode);
    QFETCH(bool, told);
    // An xdg-open of the test's own that writes down what it was given.
    const QString bin = m_dir.filePath(QString("bin%1").arg(exitCode));
    QVERIFY(QDir().mkpath(bin));
    const QString given = m_dir.filePath(QString("given%1.txt").arg(exitCode));
    QFile script(bin + "/xdg-open");
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(QString("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '%1'\nexit %2\n")
                     .arg(given)
                     .arg(exitCode)
                     .toUtf8());
    script.close();
    QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("PATH", bin.toLocal8Bit());

    // Characters a shell would act on reach it as they are, in one argument.
    const QString folder = m_dir.filePath("out $HOME; `x` & 'q' #3");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(RkGui::openWithDesktop(TFilePath(folder)));
    const auto running = [] {
      return QCoreApplication::instance()->findChildren<QProcess *>("desktopOpen").size();
    };
    QTRY_COMPARE(running(), 0);
    QFile record(given);
    QVERIFY(record.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(record.readAll()), "1\n" + folder + "\n");

    const QStringList texts = RkGui::ScriptedAnswers::askedTexts();
    QCOMPARE(texts.size(), told ? 1 : 0);
    if (told) {
      QVERIFY2(texts.first().startsWith("No program on this system could open\n" + folder + "\n"),
               qPrintable(texts.first()));
    }
  }
};

QTEST_MAIN(DesktopOpenTest)
#include "tst_desktopopen.moc"
