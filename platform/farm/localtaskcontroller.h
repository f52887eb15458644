#pragma once

// The controller of this machine: runs queued tasks one after another (or
// a few at once) as "quilbo-render" child processes, started with an
// argument list, and answers the farm's messages (farmprotocol.h) on the
// first free TCP port from 51005 to 51104. It listens on the loopback
// address only, unless it serves a farm. Lives on the GUI thread (or any
// thread with an event loop).

#include "tfarmcontroller.h"

#include <QHostAddress>
#include <QObject>

#include <memory>

class LocalTaskController final : public QObject, public TFarmController {
  Q_OBJECT

public:
  explicit LocalTaskController(QObject *parent = nullptr);
  // Stops the running tasks (their partial output goes) and closes the port.
  ~LocalTaskController() override;

  static const quint16 kFirstPort = 51005;
  static const quint16 kLastPort  = 51104;
  // Listens on the first free port of first..last: on 127.0.0.1, or on every
  // address when allowRemote (a farm is set up). False when none is free.
  bool listen(bool allowRemote = false, quint16 first = kFirstPort, quint16 last = kLastPort);
  quint16 port() const;
  bool isListening() const;
  // The address listened on (null while not listening).
  QHostAddress serverAddress() const;

  // The renderer started for each task; by default "quilbo-render" beside
  // the running program.
  void setRenderProgram(const QString &path);
  QString renderProgram() const;
  // Tasks run at once (at least 1).
  void setMaxRunningTasks(int count);
  int maxRunningTasks() const;

  // A task runs once the tasks it depends on have completed; a dependency
  // that is not (or no longer) listed holds nothing. Higher priority first.
  TaskId addTask(const TFarmTask &task, bool suspended) override;
  bool removeTask(const TaskId &id) override;
  bool activateTask(const TaskId &id) override;
  // A running renderer is asked to stop (it removes its partial output) and
  // waited for, up to 5 s before it is killed; the task is Aborted on return.
  bool abortTask(const TaskId &id) override;
  bool getTasks(std::vector<TaskId> &ids) override;
  bool queryTaskInfo(const TaskId &id, TFarmTask &task) override;
  // This machine, as one server.
  bool getServers(std::vector<ServerInfo> &servers) override;
  QString errorString() const override;

signals:
  // A task changed state or made progress.
  void taskChanged(const QString &id);

private:
  class Imp;
  std::unique_ptr<Imp> m_imp;
};
