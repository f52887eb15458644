#include "tfarmtask.h"

#include "texception.h"
#include "tstream.h"

#include <string>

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

namespace {

// Dates travel as ISO 8601 text in UTC; an unset date as an empty string.
QString farmTaskDateText(const QDateTime &date) {
  return date.isValid() ? date.toUTC().toString(Qt::ISODateWithMs) : QString();
}

QDateTime farmTaskReadDate(TIStream &is) {
  QString text;
  is >> text;
  if (text.isEmpty()) return QDateTime();
  QDateTime date = QDateTime::fromString(text, Qt::ISODateWithMs);
  if (!date.isValid()) date = QDateTime::fromString(text, Qt::ISODate);
  if (!date.isValid()) is.throwError("the task date \"" + text.toStdString() + "\" is not a date");
  return date;
}

int farmTaskReadInt(TIStream &is, int minimum, const char *what) {
  int value = 0;
  is >> value;
  if (value < minimum) is.throwError(std::string("the task's ") + what + " is out of range");
  return value;
}

}  // namespace

void TFarmTask::saveData(TOStream &os) const {
  os.child("id") << m_id;
  os.child("parentId") << m_parentId;
  os.child("name") << m_name;
  os.child("taskFile") << m_taskFilePath;
  os.child("outputFile") << m_outputPath;
  os.child("callerMachine") << m_callerMachineName;
  os.child("range") << m_from << m_to;
  os.child("step") << m_step;
  os.child("shrink") << m_shrink;
  os.child("chunkSize") << m_chunkSize;
  os.child("priority") << m_priority;
  os.child("user") << m_user;
  os.child("host") << m_hostName;
  os.child("state") << int(m_status);
  os.child("dates") << farmTaskDateText(m_submissionDate) << farmTaskDateText(m_startDate)
                    << farmTaskDateText(m_completionDate);
  os.child("steps") << m_successfulSteps << m_failedSteps << m_stepCount;
  os.child("server") << m_server;
  os.child("composer") << (m_isComposerTask ? 1 : 0);
  os.openChild("dependencies");
  for (int i = 0; i < m_dependencies->getTaskCount(); ++i)
    os.child("task") << m_dependencies->getTaskId(i);
  os.closeChild();
}

void TFarmTask::loadData(TIStream &is) {
  // Read into a copy so a malformed record leaves this task as it was.
  TFarmTask task(*this);
  std::string tag;
  while (is.matchTag(tag)) {
    loadField(task, is, tag);
    is.closeChild();
  }
  *this = task;
}

void TFarmTask::loadField(TFarmTask &task, TIStream &is, const std::string &tag) {
  if (tag == "id")
    is >> task.m_id;
  else if (tag == "parentId")
    is >> task.m_parentId;
  else if (tag == "name")
    is >> task.m_name;
  else if (tag == "taskFile")
    is >> task.m_taskFilePath;
  else if (tag == "outputFile")
    is >> task.m_outputPath;
  else if (tag == "callerMachine")
    is >> task.m_callerMachineName;
  else if (tag == "range") {
    task.m_from = farmTaskReadInt(is, -1, "range");
    task.m_to   = farmTaskReadInt(is, -1, "range");
  } else if (tag == "step")
    task.m_step = farmTaskReadInt(is, 1, "step");
  else if (tag == "shrink")
    task.m_shrink = farmTaskReadInt(is, 1, "shrink");
  else if (tag == "chunkSize")
    task.m_chunkSize = farmTaskReadInt(is, 1, "chunk size");
  else if (tag == "priority")
    is >> task.m_priority;
  else if (tag == "user")
    is >> task.m_user;
  else if (tag == "host")
    is >> task.m_hostName;
  else if (tag == "state") {
    const int state = farmTaskReadInt(is, Suspended, "state");
    if (state > TaskUnknown) is.throwError("the task's state is out of range");
    task.m_status = TaskState(state);
  } else if (tag == "dates") {
    task.m_submissionDate = farmTaskReadDate(is);
    task.m_startDate      = farmTaskReadDate(is);
    task.m_completionDate = farmTaskReadDate(is);
  } else if (tag == "steps") {
    task.m_successfulSteps = farmTaskReadInt(is, 0, "steps");
    task.m_failedSteps     = farmTaskReadInt(is, 0, "steps");
    task.m_stepCount       = farmTaskReadInt(is, 0, "steps");
  } else if (tag == "server")
    is >> task.m_server;
  else if (tag == "composer") {
    const int flag = farmTaskReadInt(is, 0, "composer flag");
    if (flag > 1) is.throwError("the task's composer flag is out of range");
    task.m_isComposerTask = flag == 1;
  } else if (tag == "dependencies") {
    Dependencies *dependencies = new Dependencies;
    task.setDependencies(dependencies);
    std::string inner;
    while (is.matchTag(inner)) {
      if (inner == "task") {
        QString id;
        is >> id;
        if (id.isEmpty()) is.throwError("a task dependency has no id");
        dependencies->add(id);
      }
      is.closeChild();
    }
  }
  // Tags of newer versions are passed over by the caller's closeChild.
}
