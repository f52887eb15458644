#include "farmcontrollerclient.h"
#include "farmprotocol.h"
#include "localtaskcontroller.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QtEndian>
#include <QtTest>
#include <QDeadlineTimer>
#include <QElapsedTimer>

#include <functional>
#include <memory>

namespace {

// The client blocks its thread while it waits, so the controller it talks
// to lives on a thread of its own. Its renderer does not exist: a task that
// would start ends Aborted at once and nothing is ever rendered.
class ControllerThread {
  QThread m_thread;
  QObject *m_context = nullptr;

public:
  LocalTaskController *controller = nullptr;

  ControllerThread() {
    m_thread.start();
    m_context = new QObject;
    m_context->moveToThread(&m_thread);
    run([this] {
      controller = new LocalTaskController;
      controller->setRenderProgram("/nonexistent/quilbo-render");
      controller->listen();
    });
  }
  ~ControllerThread() {
    run([this] {
      delete controller;
      delete m_context;
    });
    m_thread.quit();
    m_thread.wait();
  }
  void run(const std::function<void()> &f) {
    QMetaObject::invokeMethod(m_context, f, Qt::BlockingQueuedConnection);
  }
  quint16 port() {
    quint16 p = 0;
    run([&] { p = controller->port(); });
    return p;
  }
};

QByteArray rawFrame(const QByteArray &body) {
  QByteArray bytes(4, '\0');
  qToBigEndian<quint32>(quint32(body.size()), bytes.data());
  return bytes + body;
}

QByteArray jsonFrame(const QJsonObject &object) {
  return rawFrame(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Reads one answer; an empty object when none comes.
QJsonObject readAnswer(QTcpSocket &socket) {
  FarmProtocol::MessageReader reader;
  QJsonObject answer;
  QString error;
  QDeadlineTimer deadline(5000);
  while (reader.next(answer, error) == FarmProtocol::MessageReader::NeedMore) {
    if (deadline.hasExpired()) return QJsonObject();
    if (!socket.bytesAvailable() && !socket.waitForReadyRead(int(deadline.remainingTime())))
      return QJsonObject();
    reader.append(socket.readAll());
  }
  return answer;
}

TFarmTask sceneTask(const QString &id, const QString &name) {
  return TFarmTask(id, name, TFilePath("/proj/scenes/a.zmr"), TFilePath("/proj/out/a..png"), 1,
                   12, 1, 1, 1, 50, true);
}

}  // namespace

class TestFarmClient : public QObject {
  Q_OBJECT

private slots:
  void listensOnTheNextFreePortOfLoopbackOnly() {
    // Take the first free port of the range; the controller must go past it.
    QTcpServer blocker;
    quint16 taken = 0;
    for (quint16 p = LocalTaskController::kFirstPort; p <= LocalTaskController::kLastPort; ++p)
      if (blocker.listen(QHostAddress::LocalHost, p)) {
        taken = p;
        break;
      }
    QVERIFY(taken);
    LocalTaskController controller;
    QVERIFY(controller.listen());
    QVERIFY2(controller.port() > taken, qPrintable(QString::number(controller.port())));
    QVERIFY(controller.port() <= LocalTaskController::kLastPort);
    QCOMPARE(controller.serverAddress(), QHostAddress(QHostAddress::LocalHost));

    LocalTaskController second;
    QVERIFY(!second.listen(false, taken, taken));
    QVERIFY(!second.isListening());
    QVERIFY(second.errorString().contains(QString::number(taken)));
  }

  void malformedRequestsAreRefused_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("closes");
    auto add = [](const char *row, const QByteArray &bytes, const char *error, bool closes) {
      QTest::newRow(row) << bytes << QString(error) << closes;
    };
    add("not JSON", rawFrame("abortTask 1"), "JSON", false);
    add("not an object", rawFrame("[\"getTasks\"]"), "object", false);
    add("no command", jsonFrame({{"id", "1"}}), "command", false);
    add("command not a string", jsonFrame({{"command", 3}}), "command", false);
    add("unknown command", jsonFrame({{"command", "runShell"}, {"line", "rm -rf /"}}),
        "Unknown command", false);
    add("unknown task id", jsonFrame({{"command", "abortTask"}, {"id", "404"}}), "404", false);
    add("id not a string", jsonFrame({{"command", "removeTask"}, {"id", 1}}), "id", false);
    add("task not an object", jsonFrame({{"command", "addTask"}, {"task", "a.zmr"}}), "task",
        false);
    add("task of no file", jsonFrame({{"command", "addTask"}, {"task", QJsonObject()}}), "file",
        false);
    add("step of 0",
        jsonFrame({{"command", "addTask"},
                   {"task", QJsonObject{{"taskFile", "/a.zmr"}, {"step", 0}}}}),
        "step", false);
    add("range as text",
        jsonFrame({{"command", "addTask"},
                   {"task", QJsonObject{{"taskFile", "/a.zmr"}, {"from", "1"}}}}),
        "from", false);
    add("dependencies not ids",
        jsonFrame({{"command", "addTask"},
                   {"task", QJsonObject{{"taskFile", "/a.zmr"}, {"dependencies", 5}}}}),
        "dependencies", false);
    add("suspended not a flag",
        jsonFrame({{"command", "addTask"},
                   {"task", QJsonObject{{"taskFile", "/a.zmr"}}},
                   {"suspended", "yes"}}),
        "suspended", false);
    QByteArray huge(4, '\0');
    qToBigEndian<quint32>(quint32(FarmProtocol::kMaxMessageSize + 1), huge.data());
    add("over the size limit", huge + QByteArray(64, 'x'), "bytes", true);
    add("empty message", QByteArray(4, '\0'), "bytes", true);
  }

  void malformedRequestsAreRefused() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    QFETCH(bool, closes);
    ControllerThread server;
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server.port());
    QVERIFY(socket.waitForConnected(5000));
    // Sent in two pieces, as a network may deliver it.
    socket.write(bytes.left(3));
    QVERIFY(socket.waitForBytesWritten(5000));
    socket.write(bytes.mid(3));
    const QJsonObject answer = readAnswer(socket);
    QCOMPARE(answer.value("ok"), QJsonValue(false));
    QVERIFY2(answer.value("error").toString().contains(error),
             qPrintable(answer.value("error").toString()));

    if (closes) {
      QTRY_COMPARE(socket.state(), QAbstractSocket::UnconnectedState);
    } else {
      // The same connection goes on serving.
      socket.write(jsonFrame({{"command", "getTasks"}}));
      QCOMPARE(readAnswer(socket).value("ok"), QJsonValue(true));
    }
    // Nothing was queued, and a new client is served.
    FarmControllerClient client("127.0.0.1", server.port());
    std::vector<TaskId> ids{"x"};
    QVERIFY2(client.getTasks(ids), qPrintable(client.errorString()));
    QVERIFY(ids.empty());
  }

  void clientCallsTheController() {
    ControllerThread server;
    FarmControllerClient client("127.0.0.1", server.port());
    QVERIFY2(client.testConnection(), qPrintable(client.errorString()));

    TFarmTask first = sceneTask("a", "first");
    QCOMPARE(client.addTask(first, true), TaskId("a"));
    // A task waiting for a suspended one stays Waiting.
    TFarmTask second = sceneTask("b", "second 'quoted'\nname");
    second.m_from = 5;
    second.m_to   = 9;
    second.m_step = 2;
    second.getDependencies()->add("a");
    QCOMPARE(client.addTask(second, false), TaskId("b"));
    // A used id is replaced by a free one.
    const TaskId third = client.addTask(sceneTask("a", "third"), true);
    QVERIFY(!third.isEmpty() && third != "a" && third != "b");

    std::vector<TaskId> ids;
    QVERIFY(client.getTasks(ids));
    QCOMPARE(ids, std::vector<TaskId>({"a", "b", third}));

    TFarmTask info;
    QVERIFY2(client.queryTaskInfo("b", info), qPrintable(client.errorString()));
    QCOMPARE(info.m_name, second.m_name);
    QCOMPARE(info.m_status, Waiting);
    QCOMPARE(info.m_taskFilePath, second.m_taskFilePath);
    QCOMPARE(info.m_from, 5);
    QCOMPARE(info.m_to, 9);
    QCOMPARE(info.m_step, 2);
    QCOMPARE(info.getDependencies()->getTaskCount(), 1);
    QCOMPARE(info.getDependencies()->getTaskId(0), TaskId("a"));
    QVERIFY(info.m_submissionDate.isValid());

    QVERIFY(client.abortTask("b"));
    QVERIFY(client.queryTaskInfo("b", info));
    QCOMPARE(info.m_status, Suspended);

    QVERIFY(client.removeTask("a"));
    QVERIFY(!client.removeTask("a"));
    QVERIFY(client.errorString().contains("\"a\""));
    QVERIFY(!client.queryTaskInfo("a", info));
    QVERIFY(client.getTasks(ids));
    QCOMPARE(ids, std::vector<TaskId>({"b", third}));

    std::vector<ServerInfo> servers;
    QVERIFY(client.getServers(servers));
    QCOMPARE(int(servers.size()), 1);
    QCOMPARE(servers[0].m_ipAddress, QString("127.0.0.1"));
    QCOMPARE(servers[0].m_portNumber, QString::number(server.port()));
    QCOMPARE(servers[0].m_state, Ready);
    QVERIFY(servers[0].m_cpuCount > 0);
    QVERIFY(servers[0].m_totPhysMem >= servers[0].m_availPhysMem);
    QVERIFY(servers[0].m_totPhysMem > 0);
  }

  void aTaskThatCannotRunIsAborted() {
    ControllerThread server;
    FarmControllerClient client("127.0.0.1", server.port());
    const TaskId id = client.addTask(sceneTask("", "lost"), false);
    QVERIFY(!id.isEmpty());
    TFarmTask info;
    QTRY_VERIFY(client.queryTaskInfo(id, info) && info.m_status == Aborted);
    QVERIFY(info.m_failedSteps > 0);
    QVERIFY(info.m_completionDate.isValid());
    // Queued again, it is tried again.
    QVERIFY(client.activateTask(id));
    QTRY_VERIFY(client.queryTaskInfo(id, info) && info.m_status == Aborted);
  }

  void clientWithoutController() {
    // A port nobody listens on: take one, then let it go.
    quint16 port = 0;
    {
      QTcpServer probe;
      QVERIFY(probe.listen(QHostAddress::LocalHost));
      port = probe.serverPort();
    }
    FarmControllerClient client("127.0.0.1", port, 2000);
    QVERIFY(!client.testConnection());
    std::vector<TaskId> ids;
    QVERIFY(!client.getTasks(ids));
    QVERIFY(client.errorString().contains(QString::number(port)));
    QVERIFY(client.addTask(sceneTask("a", "x"), true).isEmpty());
  }

  void silentControllerTimesOut() {
    // Accepts the connection but never answers.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    FarmControllerClient client("127.0.0.1", silent.serverPort(), 300);
    QElapsedTimer timer;
    timer.start();
    std::vector<TaskId> ids;
    QVERIFY(!client.getTasks(ids));
    QVERIFY2(client.errorString().contains("in time"), qPrintable(client.errorString()));
    QVERIFY(timer.elapsed() < 3000);
  }
};

QTEST_GUILESS_MAIN(TestFarmClient)
#include "tst_farmclient.moc"
