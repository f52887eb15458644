#pragma once

// A task of the render farm (or of the local batch list): what to render or
// clean up, over which frames, and where it stands.

#include "tfilepath.h"

class TIStream;
class TOStream;

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <string>

typedef QString TaskId;

enum TaskState { Suspended = 0, Waiting, Running, Completed, Aborted, TaskUnknown };

class TFarmTask {
public:
  // The tasks that must complete before this one starts; each id once.
  class Dependencies {
    QStringList m_ids;

  public:
    Dependencies() = default;
    bool operator==(const Dependencies &d) const { return m_ids == d.m_ids; }
    bool operator!=(const Dependencies &d) const { return !(*this == d); }

    void add(const TaskId &id);
    void remove(const TaskId &id);
    int getTaskCount() const { return m_ids.size(); }
    // An empty id for an index out of range.
    TaskId getTaskId(int index) const;
  };

  TaskId m_id;
  TaskId m_parentId;
  QString m_name;
  TFilePath m_taskFilePath;
  TFilePath m_outputPath;
  QString m_callerMachineName;
  int m_from, m_to, m_step, m_shrink;
  int m_chunkSize;
  int m_priority;
  QString m_user;
  QString m_hostName;
  TaskState m_status;
  QDateTime m_submissionDate;
  QDateTime m_startDate;
  QDateTime m_completionDate;
  int m_successfulSteps, m_failedSteps, m_stepCount;
  QString m_server;
  bool m_isComposerTask;

  explicit TFarmTask(const QString &name = QString());
  TFarmTask(const TaskId &id, const QString &name, const TFilePath &taskFilePath,
            const TFilePath &outputPath, int from, int to, int step, int shrink, int chunkSize,
            int priority, bool isComposerTask);
  // Copies carry a dependency list of their own.
  TFarmTask(const TFarmTask &task);
  TFarmTask &operator=(const TFarmTask &task);
  virtual ~TFarmTask();

  virtual TFarmTask *clone() const { return new TFarmTask(*this); }
  // A plain task counts as one; a group counts its sub-tasks.
  virtual int getTaskCount() const { return 1; }
  virtual TFarmTask *getTask(int index) { return index == 0 ? this : nullptr; }

  // The task in a tagged stream (a batch list "zmrbat" holds one per task):
  // every field but the run-time ones a controller sets again. loadData
  // throws TException on a malformed record.
  virtual void saveData(TOStream &os) const;
  virtual void loadData(TIStream &is);

  Dependencies *getDependencies() const { return m_dependencies; }
  // Takes ownership; null stands for an empty list.
  void setDependencies(Dependencies *dependencies);

protected:
  // Reads into task the content of one field element just entered
  // (unknown ones are left for the caller to pass over).
  static void loadField(TFarmTask &task, TIStream &is, const std::string &tag);

private:
  Dependencies *m_dependencies;
};
