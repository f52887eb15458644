// The check for a newer version, against a version file served on the
// loopback interface.

#include "../desktopopencatcher.h"
#include "commandsurfaces.h"
#include "dialogs.h"
#include "mainwindow.h"
#include "preferences.h"
#include "roompanelfactory.h"
#include "tapp.h"
#include "tenv.h"
#include "tproject.h"
#include "updatechecker.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

// Answers every request with one HTTP response, then closes the connection.
class VersionServer : public QObject {
  Q_OBJECT

public:
  QByteArray body;
  int status = 200;

  bool start() {
    connect(&m_server, &QTcpServer::newConnection, this, &VersionServer::onNewConnection);
    return m_server.listen(QHostAddress::LocalHost);
  }
  QUrl url() const {
    return QUrl(QString("http://127.0.0.1:%1/latest-version.txt").arg(m_server.serverPort()));
  }

private:
  void onNewConnection() {
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
      connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
        const QByteArray request = socket->property("request").toByteArray() + socket->readAll();
        socket->setProperty("request", request);
        if (!request.contains("\r\n\r\n")) return;
        const QByteArray reason = status == 200 ? "OK" : "Not Found";
        socket->write("HTTP/1.1 " + QByteArray::number(status) + " " + reason +
                      "\r\nContent-Type: text/plain\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
      });
    }
  }

  QTcpServer m_server;
};

class VersionCheckTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  MainWindow *m_window = nullptr;
  VersionServer m_server;
  DesktopOpenCatcher m_urls;

  static QString announcement(const QString &version) {
    return QString("Version %1 is now available.\n\nVisit the Web site for more information.\n")
        .arg(version);
  }
  static std::string skipVersion() { return TEnv::StringVar("SkipVersion", "0.0"); }

  // Runs one check to its end: the window lets the checker go once answered.
  void check(const QString &runningVersion) {
    m_window->checkForUpdates(m_server.url(), runningVersion);
    const QList<UpdateChecker *> checkers = m_window->findChildren<UpdateChecker *>();
    QVERIFY(!checkers.isEmpty());
    QPointer<UpdateChecker> checker = checkers.last();
    QTRY_VERIFY(checker.isNull());
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir().mkpath(m_dir.filePath("stuff")));
    QVERIFY(TEnv::setArgPathValue("QUILBOROOT", m_dir.filePath("stuff").toStdString()));
    QVERIFY(TEnv::setArgPathValue("PROFILES", m_dir.filePath("profiles").toStdString()));
    TEnv::setProfileDir(m_dir.filePath("profile"));
    Preferences::instance()->load();
    QVERIFY(TProjectManager::instance()->createSandboxIfNeeded());
    TApp::instance()->init();
    CommandSurfaces::install();
    RoomPanelFactory::install();
    m_window = new MainWindow();
    QVERIFY(m_server.start());
  }

  void cleanupTestCase() { delete m_window; }

  void init() {
    RkGui::ScriptedAnswers::clear();
    m_urls.clear();
    TEnv::StringVar skip("SkipVersion", "0.0");
    skip = "0.0";
    Preferences::instance()->setValue(latestVersionCheckEnabled, true, false);
    m_server.status = 200;
  }

  void announcesOnlyANewerVersion_data() {
    QTest::addColumn<QString>("running");
    QTest::addColumn<QByteArray>("served");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("announced");

    QTest::newRow("newer patch") << "1.5.1" << QByteArray("1.5.2") << 200 << true;
    QTest::newRow("newer, with a line end") << "1.5.1" << QByteArray("1.5.2\n") << 200 << true;
    QTest::newRow("same") << "1.5.1" << QByteArray("1.5.1") << 200 << false;
    QTest::newRow("older") << "1.5.1" << QByteArray("1.4.9") << 200 << false;
    QTest::newRow("letter") << "1.5.1" << QByteArray("1.5.2b") << 200 << false;
    QTest::newRow("minor 10 after minor 9") << "1.9.0" << QByteArray("1.10.0") << 200 << true;
    QTest::newRow("major before a large minor") << "1.300.0" << QByteArray("2.0") << 200 << true;
    QTest::newRow("large minor is no major") << "2.0.0" << QByteArray("1.256.0") << 200 << false;
    QTest::newRow("major only") << "0.9.9" << QByteArray("1.") << 200 << true;
    QTest::newRow("fourth part ignored") << "1.5.2" << QByteArray("1.5.2.9") << 200 << false;
    QTest::newRow("empty") << "1.5.1" << QByteArray("") << 200 << false;
    QTest::newRow("point") << "1.5.1" << QByteArray(".") << 200 << false;
    QTest::newRow("empty minor") << "0.0.1" << QByteArray("1..2") << 200 << false;
    QTest::newRow("empty patch") << "1.5.1" << QByteArray("1.5..") << 200 << false;
    QTest::newRow("too large") << "1.5.1" << QByteArray("1.99999999999") << 200 << false;
    QTest::newRow("running unreadable") << "" << QByteArray("1.5.2") << 200 << false;
    QTest::newRow("not found") << "1.5.1" << QByteArray("1.5.2") << 404 << false;
    // Bigger than a version file can be: not kept, whatever it starts with.
    QTest::newRow("reply too big") << "1.5.1" << QByteArray("1.5.2").append(QByteArray(5000, ' '))
                                   << 200 << false;
  }

  void announcesOnlyANewerVersion() {
    QFETCH(QString, running);
    QFETCH(QByteArray, served);
    QFETCH(int, status);
    QFETCH(bool, announced);

    m_server.body   = served;
    m_server.status = status;
    RkGui::ScriptedAnswers::push(3, true);
    check(running);

    const QString version = QString::fromUtf8(served).trimmed();
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(),
             announced ? QStringList{announcement(version)} : QStringList());
    QCOMPARE(RkGui::ScriptedAnswers::pendingCount(), announced ? 0 : 1);
    QCOMPARE(skipVersion(), std::string("0.0"));
    QVERIFY(m_urls.urls().isEmpty());
    QVERIFY(Preferences::instance()->getBoolValue(latestVersionCheckEnabled));
  }

  // The check box turns the start-up check off whichever button is pressed.
  void answers_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("visits");
    QTest::addColumn<bool>("skips");

    QTest::newRow("visit") << 1 << true << true << false;
    QTest::newRow("visit, unchecked") << 1 << false << true << false;
    QTest::newRow("skip") << 2 << true << false << true;
    QTest::newRow("skip, unchecked") << 2 << false << false << true;
    QTest::newRow("cancel, unchecked") << 3 << false << false << false;
    QTest::newRow("closed") << 0 << true << false << false;
  }

  void answers() {
    QFETCH(int, button);
    QFETCH(bool, checked);
    QFETCH(bool, visits);
    QFETCH(bool, skips);

    m_server.body = "1.5.2";
    RkGui::ScriptedAnswers::push(button, checked);
    check("1.5.1");

    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(), QStringList{announcement("1.5.2")});
    QCOMPARE(m_urls.urls().size(), visits ? 1 : 0);
    if (visits) QCOMPARE(m_urls.urls().first().scheme(), QString("https"));
    QCOMPARE(skipVersion(), std::string(skips ? "1.5.2" : "0.0"));
    QCOMPARE(Preferences::instance()->getBoolValue(latestVersionCheckEnabled), checked);
  }

  void aSkippedVersionStaysQuietUntilANewerOne() {
    m_server.body = "1.5.2";
    RkGui::ScriptedAnswers::push(2, true);
    check("1.5.1");
    QCOMPARE(skipVersion(), std::string("1.5.2"));

    RkGui::ScriptedAnswers::clear();
    RkGui::ScriptedAnswers::push(3, true);
    check("1.5.1");
    QVERIFY(RkGui::ScriptedAnswers::askedTexts().isEmpty());

    m_server.body = "1.5.3";
    check("1.5.1");
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(), QStringList{announcement("1.5.3")});
  }

  // A second check replaces the first; only one answer is given.
  void aNewCheckReplacesTheRunningOne() {
    m_server.body = "1.5.2";
    RkGui::ScriptedAnswers::push(3, true);
    RkGui::ScriptedAnswers::push(3, true);
    m_window->checkForUpdates(m_server.url(), "1.5.1");
    QPointer<UpdateChecker> first = m_window->findChild<UpdateChecker *>();
    check("1.5.1");
    QTRY_VERIFY(first.isNull());
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(), QStringList{announcement("1.5.2")});
  }
};

QTEST_MAIN(VersionCheckTest)
#include "tst_e1_versioncheck.moc"
