#pragma once

// What a render controller does with tasks: the local one of this machine
// (localtaskcontroller.h) and a farm's, reached over the network
// (farmcontrollerclient.h), answer the same calls. A call that fails answers
// false (or an empty id) and leaves the reason in errorString().

#include "serverinfo.h"
#include "tfarmtask.h"

#include <QString>

#include <vector>

class TFarmController {
public:
  virtual ~TFarmController() = default;

  // Queues a copy of the task, Suspended or Waiting; its id is kept when set
  // and unused, otherwise a new one is given. The id; empty on failure.
  virtual TaskId addTask(const TFarmTask &task, bool suspended) = 0;
  // Stops the task when it runs, then forgets it.
  virtual bool removeTask(const TaskId &id) = 0;
  // A Suspended, Aborted or Completed task is queued again (Waiting).
  virtual bool activateTask(const TaskId &id) = 0;
  // A Waiting task becomes Suspended; a Running one is stopped: its process
  // ends, nothing half-written is left, and it is Aborted.
  virtual bool abortTask(const TaskId &id) = 0;

  virtual bool getTasks(std::vector<TaskId> &ids) = 0;
  // The task as the controller has it: state, dates, steps done and failed.
  virtual bool queryTaskInfo(const TaskId &id, TFarmTask &task) = 0;
  virtual bool getServers(std::vector<ServerInfo> &servers) = 0;

  virtual QString errorString() const = 0;
};
