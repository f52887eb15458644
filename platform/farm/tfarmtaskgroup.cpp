#include "tfarmtaskgroup.h"

#include <algorithm>

TFarmTaskGroup::TFarmTaskGroup(const QString &name) : TFarmTask(name) {}

TFarmTaskGroup::TFarmTaskGroup(const TFarmTaskGroup &group) : TFarmTask(group) {
  for (const TFarmTask *task : group.m_tasks) m_tasks.push_back(task->clone());
}

TFarmTaskGroup &TFarmTaskGroup::operator=(const TFarmTaskGroup &group) {
  if (&group == this) return *this;
  std::vector<TFarmTask *> tasks;
  for (const TFarmTask *task : group.m_tasks) tasks.push_back(task->clone());
  TFarmTask::operator=(group);
  clearTasks();
  m_tasks.swap(tasks);
  return *this;
}

TFarmTaskGroup::~TFarmTaskGroup() { clearTasks(); }

TFarmTask *TFarmTaskGroup::getTask(int index) {
  return index >= 0 && index < int(m_tasks.size()) ? m_tasks[index] : nullptr;
}

void TFarmTaskGroup::addTask(TFarmTask *task) {
  if (!task || task == this) return;
  if (std::find(m_tasks.begin(), m_tasks.end(), task) != m_tasks.end()) return;
  task->m_parentId = m_id;
  m_tasks.push_back(task);
}

void TFarmTaskGroup::removeTask(TFarmTask *task) {
  auto it = std::find(m_tasks.begin(), m_tasks.end(), task);
  if (it == m_tasks.end()) return;
  m_tasks.erase(it);
  delete task;
}

void TFarmTaskGroup::clearTasks() {
  for (TFarmTask *task : m_tasks) delete task;
  m_tasks.clear();
}
