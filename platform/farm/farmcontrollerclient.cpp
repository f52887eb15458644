#include "farmcontrollerclient.h"

#include "farmprotocol.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QTcpSocket>

#include <algorithm>

class FarmControllerClient::Imp {
public:
  QString m_host;
  quint16 m_port;
  int m_timeoutMs;
  QString m_error;

  Imp(const QString &host, quint16 port, int timeoutMs)
      : m_host(host), m_port(port), m_timeoutMs(std::max(1, timeoutMs)) {}

  bool fail(const QString &message) {
    m_error = message;
    return false;
  }

  QString where() const { return QString("%1:%2").arg(m_host).arg(m_port); }

  bool connectTo(QTcpSocket &socket, const QDeadlineTimer &deadline) {
    socket.connectToHost(m_host, m_port);
    if (!socket.waitForConnected(int(std::max<qint64>(1, deadline.remainingTime()))))
      return fail(QString("The controller at %1 cannot be reached: %2")
                      .arg(where(), socket.errorString()));
    return true;
  }

  // Sends the request on a connection of its own and reads the answer; a
  // refused request gives false with the controller's reason.
  bool call(const QJsonObject &request, QJsonObject &answer) {
    const QByteArray bytes = FarmProtocol::frame(request);
    if (bytes.isEmpty()) return fail("The request is too large to send.");
    QDeadlineTimer deadline(m_timeoutMs);
    QTcpSocket socket;
    if (!connectTo(socket, deadline)) return false;
    socket.write(bytes);
    while (socket.bytesToWrite() > 0 && !deadline.hasExpired())
      if (!socket.waitForBytesWritten(int(std::max<qint64>(1, deadline.remainingTime())))) break;
    FarmProtocol::MessageReader reader;
    for (;;) {
      QString error;
      const auto result = reader.next(answer, error);
      if (result == FarmProtocol::MessageReader::Message) break;
      if (result != FarmProtocol::MessageReader::NeedMore) {
        socket.abort();
        return fail(QString("The controller at %1 sent a malformed answer: %2").arg(where(), error));
      }
      if (deadline.hasExpired())
        return fail(QString("The controller at %1 did not answer in time.").arg(where()));
      if (!socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())))) {
        if (socket.bytesAvailable() == 0) {
          const bool timedOut = socket.error() == QAbstractSocket::SocketTimeoutError;
          return fail(timedOut ? QString("The controller at %1 did not answer in time.").arg(where())
                               : QString("The controller at %1 closed the connection: %2")
                                     .arg(where(), socket.errorString()));
        }
      }
      reader.append(socket.readAll());
    }
    socket.disconnectFromHost();
    const QJsonValue ok = answer.value("ok");
    if (!ok.isBool())
      return fail(QString("The controller at %1 sent a malformed answer.").arg(where()));
    if (!ok.toBool()) {
      const QString reason = answer.value("error").toString();
      return fail(reason.isEmpty() ? QString("The controller refused the request.") : reason);
    }
    m_error.clear();
    return true;
  }

  bool callWithId(const char *command, const TaskId &id) {
    QJsonObject answer;
    return call(QJsonObject{{"command", command}, {"id", id}}, answer);
  }
};

FarmControllerClient::FarmControllerClient(const QString &host, quint16 port, int timeoutMs)
    : m_imp(new Imp(host, port, timeoutMs)) {}

FarmControllerClient::~FarmControllerClient() = default;

bool FarmControllerClient::testConnection() {
  QTcpSocket socket;
  if (!m_imp->connectTo(socket, QDeadlineTimer(m_imp->m_timeoutMs))) return false;
  socket.disconnectFromHost();
  m_imp->m_error.clear();
  return true;
}

TaskId FarmControllerClient::addTask(const TFarmTask &task, bool suspended) {
  QJsonObject answer;
  const QJsonObject request{{"command", "addTask"},
                            {"task", FarmProtocol::taskToJson(task)},
                            {"suspended", suspended}};
  if (!m_imp->call(request, answer)) return TaskId();
  const QString id = answer.value("id").toString();
  if (id.isEmpty()) m_imp->fail("The controller gave the task no id.");
  return id;
}

bool FarmControllerClient::removeTask(const TaskId &id) {
  return m_imp->callWithId("removeTask", id);
}

bool FarmControllerClient::activateTask(const TaskId &id) {
  return m_imp->callWithId("activateTask", id);
}

bool FarmControllerClient::abortTask(const TaskId &id) {
  return m_imp->callWithId("abortTask", id);
}

bool FarmControllerClient::getTasks(std::vector<TaskId> &ids) {
  QJsonObject answer;
  if (!m_imp->call(QJsonObject{{"command", "getTasks"}}, answer)) return false;
  const QJsonValue list = answer.value("ids");
  if (!list.isArray()) return m_imp->fail("The controller sent no task list.");
  std::vector<TaskId> read;
  for (const QJsonValue &id : list.toArray()) {
    if (!id.isString()) return m_imp->fail("The controller sent a malformed task list.");
    read.push_back(id.toString());
  }
  ids.swap(read);
  return true;
}

bool FarmControllerClient::queryTaskInfo(const TaskId &id, TFarmTask &task) {
  QJsonObject answer;
  if (!m_imp->call(QJsonObject{{"command", "queryTaskInfo"}, {"id", id}}, answer)) return false;
  const QJsonValue object = answer.value("task");
  QString error;
  if (!object.isObject() || !FarmProtocol::taskFromJson(object.toObject(), task, &error))
    return m_imp->fail("The controller sent a malformed task: " + error);
  return true;
}

bool FarmControllerClient::getServers(std::vector<ServerInfo> &servers) {
  QJsonObject answer;
  if (!m_imp->call(QJsonObject{{"command", "getServers"}}, answer)) return false;
  const QJsonValue list = answer.value("servers");
  if (!list.isArray()) return m_imp->fail("The controller sent no server list.");
  std::vector<ServerInfo> read;
  for (const QJsonValue &value : list.toArray()) {
    ServerInfo info;
    QString error;
    if (!value.isObject() || !FarmProtocol::serverFromJson(value.toObject(), info, &error))
      return m_imp->fail("The controller sent a malformed server: " + error);
    read.push_back(info);
  }
  servers.swap(read);
  return true;
}

QString FarmControllerClient::errorString() const { return m_imp->m_error; }
