#pragma once

// A farm task made of sub-tasks (the chunks of one render), which it owns.

#include "tfarmtask.h"

#include <vector>

class TFarmTaskGroup final : public TFarmTask {
  std::vector<TFarmTask *> m_tasks;

public:
  explicit TFarmTaskGroup(const QString &name = QString());
  TFarmTaskGroup(const TFarmTaskGroup &group);
  TFarmTaskGroup &operator=(const TFarmTaskGroup &group);
  ~TFarmTaskGroup() override;

  TFarmTask *clone() const override { return new TFarmTaskGroup(*this); }
  int getTaskCount() const override { return int(m_tasks.size()); }
  TFarmTask *getTask(int index) override;

  // Takes ownership; the sub-task's parent becomes this group.
  void addTask(TFarmTask *task);
  // Deletes the sub-task; nothing for a task that is not one of the group's.
  void removeTask(TFarmTask *task);

  // The group's own fields, then its sub-tasks under "subTasks"; loading
  // replaces the sub-tasks and throws TException on a malformed record.
  void saveData(TOStream &os) const override;
  void loadData(TIStream &is) override;

private:
  void clearTasks();
};
