// Opening with the desktop's program on a system that has none for it: the
// user is told what could not be opened, with the address or the path.

#include "desktopopen.h"
#include "dialogs.h"
#include "tfilepath.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

class DesktopOpenTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    // No browser or file manager can be found.
    qputenv("PATH", m_dir.filePath("nothing").toLocal8Bit());
    qunsetenv("BROWSER");
    qunsetenv("DEFAULT_BROWSER");
  }
  void init() { RkGui::ScriptedAnswers::clear(); }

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
};

QTEST_MAIN(DesktopOpenTest)
#include "tst_desktopopen.moc"
