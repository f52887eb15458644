#include "localtaskcontroller.h"

#include "farmprotocol.h"
#include "tcores.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QJsonArray>
#include <QPointer>
#include <QProcess>
#include <QSysInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <map>

namespace {

// How long a stopped render may take to remove its partial output before it is killed.
const int kLocalTerminateGraceMs = 5000;
// Clients served at once; more are turned away.
const int kLocalMaxConnections = 32;
// The end of a task's error output kept for its message.
const int kLocalMaxErrorBytes = 8192;

// Kilobyte values of /proc/meminfo; empty elsewhere.
std::map<QByteArray, quint64> localMemInfo() {
  std::map<QByteArray, quint64> values;
  QFile file("/proc/meminfo");
  if (!file.open(QIODevice::ReadOnly)) return values;
  for (const QByteArray &line : file.readAll().split('\n')) {
    const int colon = line.indexOf(':');
    if (colon <= 0) continue;
    const QList<QByteArray> words = line.mid(colon + 1).simplified().split(' ');
    bool ok             = false;
    const quint64 value = words.value(0).toULongLong(&ok);
    if (ok) values[line.left(colon)] = value;
  }
  return values;
}

unsigned int localClampKb(quint64 kb) { return (unsigned int)std::min<quint64>(kb, 0xffffffffu); }

}  // namespace

class LocalTaskController::Imp {
public:
  struct Entry {
    TFarmTask task;
    QProcess *process = nullptr;
    QByteArray output;  // stdout not yet split into lines
    QByteArray errors;  // the end of stderr
    bool stopping = false;
  };

  LocalTaskController *m_owner;
  QTcpServer *m_server = nullptr;
  QString m_renderProgram;
  int m_maxRunning = 1;
  QString m_error;
  std::map<TaskId, Entry> m_tasks;
  QStringList m_order;  // ids in the order they were added
  bool m_scheduled = false;
  bool m_closing   = false;
  int m_connections = 0;

  explicit Imp(LocalTaskController *owner) : m_owner(owner) {}

  bool fail(const QString &message) {
    m_error = message;
    return false;
  }

  Entry *find(const TaskId &id) {
    auto it = m_tasks.find(id);
    return it == m_tasks.end() ? nullptr : &it->second;
  }

  Entry *findOrFail(const TaskId &id) {
    Entry *entry = find(id);
    if (!entry) fail(QString("There is no task \"%1\".").arg(id));
    return entry;
  }

  TaskId nextFreeId() const {
    qlonglong highest = 0;
    for (const auto &item : m_tasks) {
      bool ok             = false;
      const qlonglong num = item.first.toLongLong(&ok);
      if (ok) highest = std::max(highest, num);
    }
    return QString::number(highest + 1);
  }

  int runningCount() const {
    int count = 0;
    for (const auto &item : m_tasks)
      if (item.second.process) ++count;
    return count;
  }

  // A dependency that is no longer listed can never complete: it holds nothing.
  bool dependenciesDone(const TFarmTask &task) {
    const TFarmTask::Dependencies *deps = task.getDependencies();
    for (int i = 0; i < deps->getTaskCount(); ++i) {
      const Entry *dep = find(deps->getTaskId(i));
      if (dep && dep->task.m_status != Completed) return false;
    }
    return true;
  }

  // Scheduling waits for the event loop, so a caller sees a new task Waiting first.
  void scheduleLater() {
    if (m_scheduled || m_closing) return;
    m_scheduled = true;
    QTimer::singleShot(0, m_owner, [this] {
      m_scheduled = false;
      startWaiting();
    });
  }

  void startWaiting() {
    for (;;) {
      if (runningCount() >= m_maxRunning) return;
      Entry *best = nullptr;
      for (const QString &id : m_order) {
        Entry *entry = find(id);
        if (!entry || entry->task.m_status != Waiting || entry->process) continue;
        if (!dependenciesDone(entry->task)) continue;
        if (!best || entry->task.m_priority > best->task.m_priority) best = entry;
      }
      if (!best) return;
      start(*best);
    }
  }

  QStringList arguments(const TFarmTask &task) const {
    QStringList args;
    // A cleanup writes the levels' own cleaned files, every frame once.
    if (!task.m_isComposerTask) args << "-cleanup";
    if (task.m_isComposerTask && !task.m_outputPath.isEmpty())
      args << "-o" << task.m_outputPath.getQString();
    if (task.m_from > 0 && task.m_to > 0)
      args << "-range" << QString::number(task.m_from) << QString::number(task.m_to);
    if (task.m_isComposerTask && task.m_step > 0) args << "-step" << QString::number(task.m_step);
    if (task.m_isComposerTask && task.m_shrink > 0)
      args << "-shrink" << QString::number(task.m_shrink);
    // After "--" the scene path can never be taken for an option.
    args << "--" << task.m_taskFilePath.getQString();
    return args;
  }

  void start(Entry &entry) {
    TFarmTask &task = entry.task;
    const TaskId id = task.m_id;
    task.m_status          = Running;
    task.m_startDate       = QDateTime::currentDateTime();
    task.m_completionDate  = QDateTime();
    task.m_successfulSteps = task.m_failedSteps = task.m_stepCount = 0;
    task.m_server          = QHostInfo::localHostName();
    entry.output.clear();
    entry.errors.clear();
    entry.stopping = false;

    const QString program = m_owner->renderProgram();
    const QFileInfo info(program);
    if (!info.isFile() || !info.isExecutable()) {
      finish(id, false, QString("The renderer \"%1\" cannot be run.").arg(program));
      return;
    }
    auto *process = new QProcess(m_owner);
    entry.process = process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process->setProcessEnvironment(env);
    process->setProgram(program);
    process->setArguments(arguments(task));
    QObject::connect(process, &QProcess::readyReadStandardOutput, m_owner,
                     [this, id] { readOutput(id); });
    QObject::connect(process, &QProcess::readyReadStandardError, m_owner, [this, id] {
      Entry *e = find(id);
      if (!e || !e->process) return;
      e->errors += e->process->readAllStandardError();
      if (e->errors.size() > kLocalMaxErrorBytes) e->errors = e->errors.right(kLocalMaxErrorBytes);
    });
    QObject::connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished),
                     m_owner, [this, id](int code, QProcess::ExitStatus status) {
                       readOutput(id);
                       Entry *e = find(id);
                       const bool stopped = e && e->stopping;
                       finish(id, !stopped && status == QProcess::NormalExit && code == 0,
                              stopped ? QString("Stopped.")
                                      : QString("The renderer ended with status %1.").arg(code));
                     });
    QObject::connect(process, &QProcess::errorOccurred, m_owner,
                     [this, id](QProcess::ProcessError error) {
                       if (error != QProcess::FailedToStart) return;
                       finish(id, false, "The renderer could not be started.");
                     });
    emit m_owner->taskChanged(id);
    process->start();
  }

  void readOutput(const TaskId &id) {
    Entry *entry = find(id);
    if (!entry || !entry->process) return;
    entry->output += entry->process->readAllStandardOutput();
    bool changed = false;
    int newline;
    while ((newline = entry->output.indexOf('\n')) >= 0) {
      const QByteArray line = entry->output.left(newline).trimmed();
      entry->output.remove(0, newline + 1);
      if (!line.startsWith("progress ")) continue;
      const QList<QByteArray> parts = line.mid(9).split('/');
      bool okDone = false, okTotal = false;
      const int done  = parts.value(0).toInt(&okDone);
      const int total = parts.value(1).toInt(&okTotal);
      if (parts.size() != 2 || !okDone || !okTotal || done < 0 || total < done) continue;
      entry->task.m_successfulSteps = done;
      entry->task.m_stepCount       = total;
      changed                       = true;
    }
    // A line never ended is not let grow without bound.
    if (entry->output.size() > 4096) entry->output.clear();
    if (changed) emit m_owner->taskChanged(id);
  }

  void finish(const TaskId &id, bool completed, const QString &message) {
    Entry *entry = find(id);
    if (!entry || entry->task.m_status != Running) return;
    TFarmTask &task = entry->task;
    task.m_status         = completed ? Completed : Aborted;
    task.m_completionDate = QDateTime::currentDateTime();
    if (!completed) {
      task.m_failedSteps = std::max(1, task.m_stepCount - task.m_successfulSteps);
      const QString errors = QString::fromUtf8(entry->errors).trimmed();
      m_error              = errors.isEmpty() ? message : message + "\n" + errors;
    }
    if (QProcess *process = entry->process) {
      entry->process = nullptr;
      process->disconnect(m_owner);
      process->deleteLater();
    }
    entry->stopping = false;
    emit m_owner->taskChanged(id);
    scheduleLater();
  }

  // Ends a running task's process: SIGTERM lets the renderer remove its
  // partial output; it is killed when it does not end in time.
  void stop(Entry &entry) {
    QProcess *process = entry.process;
    if (!process) return;
    const TaskId id = entry.task.m_id;
    entry.stopping  = true;
    process->terminate();
    if (!process->waitForFinished(kLocalTerminateGraceMs)) {
      process->kill();
      process->waitForFinished(kLocalTerminateGraceMs);
    }
    // The finished handler ran during the wait unless the process never started.
    if (Entry *e = find(id); e && e->process == process) finish(id, false, "Stopped.");
  }

  // Network side: one answer per request.
  QJsonObject answer(const QJsonObject &request) {
    const QJsonValue commandValue = request.value("command");
    if (!commandValue.isString()) return FarmProtocol::errorAnswer("\"command\" must be a string.");
    const QString command = commandValue.toString();
    auto takeId = [&](QString &id) -> bool {
      const QJsonValue v = request.value("id");
      if (!v.isString() || v.toString().isEmpty()) return false;
      id = v.toString();
      return true;
    };
    QString id;
    if (command == "addTask") {
      const QJsonValue taskValue = request.value("task");
      const QJsonValue suspended = request.value("suspended");
      if (!taskValue.isObject()) return FarmProtocol::errorAnswer("\"task\" must be an object.");
      if (!suspended.isUndefined() && !suspended.isBool())
        return FarmProtocol::errorAnswer("\"suspended\" must be true or false.");
      TFarmTask task;
      QString error;
      if (!FarmProtocol::taskFromJson(taskValue.toObject(), task, &error))
        return FarmProtocol::errorAnswer(error);
      const TaskId added = m_owner->addTask(task, suspended.toBool(false));
      if (added.isEmpty()) return FarmProtocol::errorAnswer(m_error);
      QJsonObject result = FarmProtocol::okAnswer();
      result["id"]       = added;
      return result;
    }
    if (command == "getTasks") {
      QJsonArray ids;
      for (const QString &taskId : m_order) ids.append(taskId);
      QJsonObject result = FarmProtocol::okAnswer();
      result["ids"]      = ids;
      return result;
    }
    if (command == "getServers") {
      std::vector<ServerInfo> servers;
      m_owner->getServers(servers);
      QJsonArray list;
      for (const ServerInfo &server : servers) list.append(FarmProtocol::serverToJson(server));
      QJsonObject result = FarmProtocol::okAnswer();
      result["servers"]  = list;
      return result;
    }
    const bool byId = command == "removeTask" || command == "activateTask" ||
                      command == "abortTask" || command == "queryTaskInfo";
    if (!byId) return FarmProtocol::errorAnswer(QString("Unknown command \"%1\".").arg(command));
    if (!takeId(id)) return FarmProtocol::errorAnswer("\"id\" must be a task id.");
    if (!find(id)) return FarmProtocol::errorAnswer(QString("There is no task \"%1\".").arg(id));
    bool ok = false;
    if (command == "queryTaskInfo") {
      TFarmTask task;
      if (!m_owner->queryTaskInfo(id, task)) return FarmProtocol::errorAnswer(m_error);
      QJsonObject result = FarmProtocol::okAnswer();
      result["task"]     = FarmProtocol::taskToJson(task);
      return result;
    }
    if (command == "removeTask")
      ok = m_owner->removeTask(id);
    else if (command == "activateTask")
      ok = m_owner->activateTask(id);
    else
      ok = m_owner->abortTask(id);
    return ok ? FarmProtocol::okAnswer() : FarmProtocol::errorAnswer(m_error);
  }

  void acceptConnections() {
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
      if (m_connections >= kLocalMaxConnections) {
        socket->write(FarmProtocol::frame(FarmProtocol::errorAnswer("Too many clients.")));
        socket->disconnectFromHost();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        continue;
      }
      ++m_connections;
      auto reader = std::make_shared<FarmProtocol::MessageReader>();
      QObject::connect(socket, &QTcpSocket::disconnected, m_owner, [this, socket] {
        --m_connections;
        socket->deleteLater();
      });
      QObject::connect(socket, &QTcpSocket::readyRead, m_owner, [this, socket, reader] {
        serve(socket, *reader);
      });
    }
  }

  void serve(QTcpSocket *socket, FarmProtocol::MessageReader &reader) {
    QPointer<QTcpSocket> guard(socket);
    reader.append(socket->readAll());
    for (;;) {
      QJsonObject message;
      QString error;
      const FarmProtocol::MessageReader::Result result = reader.next(message, error);
      if (result == FarmProtocol::MessageReader::NeedMore) return;
      if (result == FarmProtocol::MessageReader::TooLarge) {
        // What follows can't be cut into messages any more: answer once and close.
        QObject::disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
        socket->write(FarmProtocol::frame(FarmProtocol::errorAnswer(error)));
        socket->disconnectFromHost();
        return;
      }
      const QJsonObject reply = result == FarmProtocol::MessageReader::Message
                                    ? answer(message)
                                    : FarmProtocol::errorAnswer(error);
      // A stop waits for the process, so the client may have gone meanwhile.
      if (!guard || guard->state() != QAbstractSocket::ConnectedState) return;
      QByteArray bytes = FarmProtocol::frame(reply);
      if (bytes.isEmpty())
        bytes = FarmProtocol::frame(FarmProtocol::errorAnswer("The answer is too large."));
      socket->write(bytes);
    }
  }
};

LocalTaskController::LocalTaskController(QObject *parent)
    : QObject(parent), m_imp(new Imp(this)) {}

LocalTaskController::~LocalTaskController() {
  // Nobody is told of the tasks ended here: the controller is going.
  blockSignals(true);
  m_imp->m_closing = true;
  for (auto &item : m_imp->m_tasks)
    if (item.second.process) m_imp->stop(item.second);
  // The clients' sockets go with the server, while the state they use is still here.
  delete m_imp->m_server;
  m_imp->m_server = nullptr;
}

bool LocalTaskController::listen(bool allowRemote, quint16 first, quint16 last) {
  if (!m_imp->m_server) {
    m_imp->m_server = new QTcpServer(this);
    connect(m_imp->m_server, &QTcpServer::newConnection, this,
            [this] { m_imp->acceptConnections(); });
  }
  m_imp->m_server->close();
  const QHostAddress address = allowRemote ? QHostAddress::Any : QHostAddress::LocalHost;
  for (int port = first; port <= last && port > 0; ++port)
    if (m_imp->m_server->listen(address, quint16(port))) return true;
  return m_imp->fail(QString("No port from %1 to %2 is free.").arg(first).arg(last));
}

quint16 LocalTaskController::port() const {
  return isListening() ? m_imp->m_server->serverPort() : 0;
}

bool LocalTaskController::isListening() const {
  return m_imp->m_server && m_imp->m_server->isListening();
}

QHostAddress LocalTaskController::serverAddress() const {
  return isListening() ? m_imp->m_server->serverAddress() : QHostAddress();
}

void LocalTaskController::setRenderProgram(const QString &path) { m_imp->m_renderProgram = path; }

QString LocalTaskController::renderProgram() const {
  if (!m_imp->m_renderProgram.isEmpty()) return m_imp->m_renderProgram;
  return QCoreApplication::applicationDirPath() + "/quilbo-render";
}

void LocalTaskController::setMaxRunningTasks(int count) {
  m_imp->m_maxRunning = std::max(1, count);
  m_imp->scheduleLater();
}

int LocalTaskController::maxRunningTasks() const { return m_imp->m_maxRunning; }

TaskId LocalTaskController::addTask(const TFarmTask &task, bool suspended) {
  if (task.m_taskFilePath.isEmpty()) {
    m_imp->fail("The task names no file.");
    return TaskId();
  }
  TaskId id = task.m_id;
  if (id.isEmpty() || m_imp->find(id)) id = m_imp->nextFreeId();
  Imp::Entry entry;
  // Only the plain task runs here; a group's sub-tasks are not copied.
  entry.task      = TFarmTask(task);
  TFarmTask &copy = entry.task;
  copy.m_id       = id;
  copy.m_status   = suspended ? Suspended : Waiting;
  if (!copy.m_submissionDate.isValid()) copy.m_submissionDate = QDateTime::currentDateTime();
  copy.m_startDate       = QDateTime();
  copy.m_completionDate  = QDateTime();
  copy.m_successfulSteps = copy.m_failedSteps = copy.m_stepCount = 0;
  m_imp->m_tasks.emplace(id, std::move(entry));
  m_imp->m_order.append(id);
  emit taskChanged(id);
  if (!suspended) m_imp->scheduleLater();
  return id;
}

bool LocalTaskController::removeTask(const TaskId &id) {
  Imp::Entry *entry = m_imp->findOrFail(id);
  if (!entry) return false;
  m_imp->stop(*entry);
  m_imp->m_tasks.erase(id);
  m_imp->m_order.removeAll(id);
  emit taskChanged(id);
  // Tasks that waited for it may start now.
  m_imp->scheduleLater();
  return true;
}

bool LocalTaskController::activateTask(const TaskId &id) {
  Imp::Entry *entry = m_imp->findOrFail(id);
  if (!entry) return false;
  TFarmTask &task = entry->task;
  if (task.m_status == Running) return m_imp->fail(QString("The task \"%1\" is running.").arg(id));
  if (task.m_status != Waiting) {
    task.m_status          = Waiting;
    task.m_startDate       = QDateTime();
    task.m_completionDate  = QDateTime();
    task.m_successfulSteps = task.m_failedSteps = task.m_stepCount = 0;
    emit taskChanged(id);
  }
  m_imp->scheduleLater();
  return true;
}

bool LocalTaskController::abortTask(const TaskId &id) {
  Imp::Entry *entry = m_imp->findOrFail(id);
  if (!entry) return false;
  if (entry->task.m_status == Waiting) {
    entry->task.m_status = Suspended;
    emit taskChanged(id);
  } else if (entry->task.m_status == Running) {
    m_imp->stop(*entry);
  }
  return true;
}

bool LocalTaskController::getTasks(std::vector<TaskId> &ids) {
  ids.assign(m_imp->m_order.begin(), m_imp->m_order.end());
  return true;
}

bool LocalTaskController::queryTaskInfo(const TaskId &id, TFarmTask &task) {
  const Imp::Entry *entry = m_imp->findOrFail(id);
  if (!entry) return false;
  task = entry->task;
  return true;
}

bool LocalTaskController::getServers(std::vector<ServerInfo> &servers) {
  ServerInfo info;
  info.m_name       = QHostInfo::localHostName();
  info.m_ipAddress  = "127.0.0.1";
  info.m_portNumber = QString::number(port());
  info.m_platform   = QSysInfo::prettyProductName();
  info.m_cpuCount   = TCores::usableCount();
  const auto mem    = localMemInfo();
  auto kb           = [&mem](const char *key) {
    auto it = mem.find(key);
    return it == mem.end() ? quint64(0) : it->second;
  };
  info.m_totPhysMem   = localClampKb(kb("MemTotal"));
  info.m_availPhysMem = localClampKb(kb("MemAvailable"));
  info.m_totVirtMem   = localClampKb(kb("MemTotal") + kb("SwapTotal"));
  info.m_availVirtMem = localClampKb(kb("MemAvailable") + kb("SwapFree"));
  info.m_state        = Ready;
  for (const QString &id : m_imp->m_order) {
    const Imp::Entry *entry = m_imp->find(id);
    if (entry && entry->process) {
      info.m_state         = Busy;
      info.m_currentTaskId = id;
      break;
    }
  }
  servers.assign(1, info);
  return true;
}

QString LocalTaskController::errorString() const { return m_imp->m_error; }
