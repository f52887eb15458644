#include "tfarmtaskgroup.h"

#include "tstream.h"

#include <algorithm>
#include <memory>
#include <string>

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

void TFarmTaskGroup::saveData(TOStream &os) const {
  TFarmTask::saveData(os);
  os.openChild("subTasks");
  for (const TFarmTask *task : m_tasks) {
    os.openChild("task");
    task->saveData(os);
    os.closeChild();
  }
  os.closeChild();
}

void TFarmTaskGroup::loadData(TIStream &is) {
  // The base reader passes over "subTasks", so the record is read here and
  // the group changes only once all of it has been read.
  TFarmTask own(*this);
  std::vector<std::unique_ptr<TFarmTask>> tasks;
  bool hasSubTasks = false;
  std::string tag;
  while (is.matchTag(tag)) {
    if (tag == "subTasks") {
      hasSubTasks = true;
      tasks.clear();
      std::string inner;
      while (is.matchTag(inner)) {
        if (inner == "task") {
          auto task = std::make_unique<TFarmTask>();
          task->loadData(is);
          tasks.push_back(std::move(task));
        }
        is.closeChild();
      }
    } else {
      loadField(own, is, tag);
    }
    is.closeChild();
  }
  TFarmTask::operator=(own);
  if (!hasSubTasks) tasks.clear();
  clearTasks();
  for (auto &task : tasks) {
    task->m_parentId = m_id;
    m_tasks.push_back(task.release());
  }
}
