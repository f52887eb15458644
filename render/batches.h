#pragma once

// The batch task list of the program: render and cleanup tasks of scene
// files, kept here (not in any panel), saved and loaded as "zmrbat" files
// (a tagged stream of tasks), run by the local controller of this machine
// or sent to the farm's.

#include "tfarmtask.h"
#include "tfilepath.h"

#include <QObject>
#include <QStringList>

#include <memory>
#include <set>

class QAbstractItemModel;
class TFarmController;

class BatchesController final : public QObject {
  Q_OBJECT

public:
  static BatchesController *instance();

  // The task tree model of a Tasks panel; null while no Tasks panel exists
  // (a panel sets it when built and it is cleared when the model goes).
  QAbstractItemModel *getTasksTree() const;
  void setTasksTree(QAbstractItemModel *tree);

  // A render task for the scene (loaded without its resources): its output
  // path, range, step and shrink from the scene's output settings. False,
  // with the reason naming the file in *error, when it cannot be read; then
  // nothing is added. Marks the list modified.
  bool addComposerTask(const TFilePath &scenePath, QString *error = nullptr);
  // A cleanup task for the file under the next free numeric id, with the
  // user's and host's names and priority 50. Same failures.
  bool addCleanupTask(const TFilePath &path, QString *error = nullptr);
  // Takes a copy; its id is kept when free, otherwise the next free one.
  TaskId addTask(const TFarmTask &task);
  // A task still queued or running is stopped and forgotten by its
  // controller first; other tasks stop depending on it.
  void removeTask(const TaskId &id);
  void removeAllTasks();

  QStringList getTaskIds() const;  // in list order
  TFarmTask *getTask(const TaskId &id) const;
  int getTaskCount() const;
  TaskId nextFreeId() const;

  // Call after changing a task's fields through getTask(): marks the list
  // modified, and a controller that holds an idle copy of the task forgets
  // it, so the next start sends the new fields.
  void taskEdited(const TaskId &id);
  // Whether the task's fields may be edited: not while it is queued or runs.
  bool isTaskEditable(const TaskId &id) const;

  // Queues the task with the controller (Waiting), the tasks it depends on
  // first, or stops it (Aborted, nothing half-written left). False with the
  // reason in *error when the controller refuses or cannot be reached.
  bool startTask(const TaskId &id, QString *error = nullptr);
  bool stopTask(const TaskId &id, QString *error = nullptr);
  bool startAll(QString *error = nullptr);
  bool stopAll(QString *error = nullptr);
  // Reads the controller's states into the tasks (the Tasks panel calls it
  // every 3000 ms).
  void update();

  // The farm's controller, when the tasks go there (BatchServersViewer sets
  // it); empty host: tasks run on this machine. Kept in the user's settings.
  // Tasks already sent stay with the controller that has them.
  void setFarmController(const QString &host, quint16 port);
  QString farmHost() const;
  quint16 farmPort() const;
  // The controller tasks go to: the farm's, or the local one (started on
  // first use).
  TFarmController *getController();

  // The list file: "zmrbat". Load replaces the list (nothing changes when it
  // fails); both throw TException naming the file on failure. The file is
  // written aside and renamed, so a failed save keeps the former one.
  void save(const TFilePath &path);
  void load(const TFilePath &path);
  TFilePath getListPath() const;  // last loaded or saved; empty for none
  // The copy kept in the profile folder; empty when there is no profile.
  static TFilePath getWorkingListPath();
  bool isDirty() const;
  void setDirtyFlag(bool dirty);

signals:
  void taskInserted(const QString &id);
  void taskRemoved(const QString &id);
  void taskChanged(const QString &id);  // state, progress or fields
  void listChanged();                   // loaded, cleared or renamed

private slots:
  void onControllerTaskChanged(const QString &controllerId);

private:
  BatchesController();
  ~BatchesController() override;
  class Imp;
  std::unique_ptr<Imp> m_imp;

  bool startTask(const TaskId &id, QString *error, std::set<TaskId> &visiting);
  // The controller's state, dates and progress of a sent task.
  void readState(const TaskId &id);
  void saveWorkingList();
};
