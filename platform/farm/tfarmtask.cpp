#include "tfarmtask.h"

void TFarmTask::Dependencies::add(const TaskId &id) {
  if (!m_ids.contains(id)) m_ids.append(id);
}

void TFarmTask::Dependencies::remove(const TaskId &id) { m_ids.removeAll(id); }

TaskId TFarmTask::Dependencies::getTaskId(int index) const {
  return index >= 0 && index < m_ids.size() ? m_ids.at(index) : TaskId();
}

TFarmTask::TFarmTask(const QString &name)
    : TFarmTask(TaskId(), name, TFilePath(), TFilePath(), 0, -1, 1, 1, 1, 0, true) {}

TFarmTask::TFarmTask(const TaskId &id, const QString &name, const TFilePath &taskFilePath,
                     const TFilePath &outputPath, int from, int to, int step, int shrink,
                     int chunkSize, int priority, bool isComposerTask)
    : m_id(id)
    , m_name(name)
    , m_taskFilePath(taskFilePath)
    , m_outputPath(outputPath)
    , m_from(from)
    , m_to(to)
    , m_step(step)
    , m_shrink(shrink)
    , m_chunkSize(chunkSize)
    , m_priority(priority)
    , m_status(Suspended)
    , m_successfulSteps(0)
    , m_failedSteps(0)
    , m_stepCount(0)
    , m_isComposerTask(isComposerTask)
    , m_dependencies(new Dependencies) {}

TFarmTask::TFarmTask(const TFarmTask &task)
    : m_id(task.m_id)
    , m_parentId(task.m_parentId)
    , m_name(task.m_name)
    , m_taskFilePath(task.m_taskFilePath)
    , m_outputPath(task.m_outputPath)
    , m_callerMachineName(task.m_callerMachineName)
    , m_from(task.m_from)
    , m_to(task.m_to)
    , m_step(task.m_step)
    , m_shrink(task.m_shrink)
    , m_chunkSize(task.m_chunkSize)
    , m_priority(task.m_priority)
    , m_user(task.m_user)
    , m_hostName(task.m_hostName)
    , m_status(task.m_status)
    , m_submissionDate(task.m_submissionDate)
    , m_startDate(task.m_startDate)
    , m_completionDate(task.m_completionDate)
    , m_successfulSteps(task.m_successfulSteps)
    , m_failedSteps(task.m_failedSteps)
    , m_stepCount(task.m_stepCount)
    , m_server(task.m_server)
    , m_isComposerTask(task.m_isComposerTask)
    , m_dependencies(new Dependencies(*task.m_dependencies)) {}

TFarmTask &TFarmTask::operator=(const TFarmTask &task) {
  if (&task == this) return *this;
  Dependencies *dependencies = new Dependencies(*task.m_dependencies);
  m_id                       = task.m_id;
  m_parentId                 = task.m_parentId;
  m_name                     = task.m_name;
  m_taskFilePath             = task.m_taskFilePath;
  m_outputPath               = task.m_outputPath;
  m_callerMachineName        = task.m_callerMachineName;
  m_from                     = task.m_from;
  m_to                       = task.m_to;
  m_step                     = task.m_step;
  m_shrink                   = task.m_shrink;
  m_chunkSize                = task.m_chunkSize;
  m_priority                 = task.m_priority;
  m_user                     = task.m_user;
  m_hostName                 = task.m_hostName;
  m_status                   = task.m_status;
  m_submissionDate           = task.m_submissionDate;
  m_startDate                = task.m_startDate;
  m_completionDate           = task.m_completionDate;
  m_successfulSteps          = task.m_successfulSteps;
  m_failedSteps              = task.m_failedSteps;
  m_stepCount                = task.m_stepCount;
  m_server                   = task.m_server;
  m_isComposerTask           = task.m_isComposerTask;
  delete m_dependencies;
  m_dependencies = dependencies;
  return *this;
}

TFarmTask::~TFarmTask() { delete m_dependencies; }

void TFarmTask::setDependencies(Dependencies *dependencies) {
  if (dependencies == m_dependencies) return;
  delete m_dependencies;
  m_dependencies = dependencies ? dependencies : new Dependencies;
}

void TFarmTask::saveData(TOStream &) const {}
void TFarmTask::loadData(TIStream &) {}
