#include "batches.h"

#include "farmcontrollerclient.h"
#include "kravofolder.h"
#include "kravoscene.h"
#include "localtaskcontroller.h"
#include "movierenderer.h"
#include "tenv.h"
#include "texception.h"
#include "tfiletype.h"
#include "toutputproperties.h"
#include "tsceneproperties.h"
#include "tstream.h"
#include "tsystem.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QPointer>

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <vector>

namespace {

// The farm's controller, where tasks go when it is set.
TEnv::StringVar BatchesFarmHost("BatchesFarmHost", "");
TEnv::IntVar BatchesFarmPort("BatchesFarmPort", LocalTaskController::kFirstPort);

const char *const kBatchesRootTag  = "batchTasks";
const char *const kBatchesListAttr = "listFile";
const char *const kBatchesDirtyAttr = "modified";
const int kBatchesDefaultPriority   = 50;

// One task as an element of its own; reading it through the stream's object
// reader leaves the element exactly, however much of it the task read.
class BatchTaskRecord final : public TPersist {
  PERSIST_DECLARATION(BatchTaskRecord)

  TFarmTask m_task;
  const TFarmTask *m_source = nullptr;

  BatchTaskRecord() = default;
  explicit BatchTaskRecord(const TFarmTask *source) : m_source(source) {}

  void saveData(TOStream &os) override { m_source->saveData(os); }
  void loadData(TIStream &is) override { m_task.loadData(is); }
};

PERSIST_IDENTIFIER(BatchTaskRecord, "batchTask")

QString batchesMessageOf(const TException &e) { return QString::fromStdWString(e.getMessage()); }

QString batchesAddFailure(const TFilePath &path, const QString &reason) {
  return QObject::tr("Cannot add a task for %1: %2").arg(path.getQString(), reason);
}

bool batchesIsNumeric(const TaskId &id, int *value) {
  bool ok     = false;
  const int v = id.toInt(&ok);
  if (ok && v > 0 && QString::number(v) == id) {
    *value = v;
    return true;
  }
  return false;
}

bool batchesIsActive(TaskState state) { return state == Waiting || state == Running; }

}  // namespace

class BatchesController::Imp {
public:
  // Where the controller keeps the task sent for a list entry.
  struct Sent {
    bool onFarm = false;
    TaskId controllerId;
  };

  std::vector<std::unique_ptr<TFarmTask>> m_tasks;  // list order
  std::map<TaskId, Sent> m_sent;
  QPointer<QAbstractItemModel> m_tasksTree;
  TFilePath m_listPath;
  bool m_dirty = false;

  std::unique_ptr<LocalTaskController> m_local;
  std::unique_ptr<FarmControllerClient> m_farm;
  QString m_farmHost;
  quint16 m_farmPort = LocalTaskController::kFirstPort;

  int indexOf(const TaskId &id) const {
    for (size_t i = 0; i < m_tasks.size(); ++i)
      if (m_tasks[i]->m_id == id) return int(i);
    return -1;
  }
  TFarmTask *find(const TaskId &id) const {
    const int i = indexOf(id);
    return i < 0 ? nullptr : m_tasks[size_t(i)].get();
  }

  TaskId nextFreeId() const {
    int highest = 0, v = 0;
    for (const auto &task : m_tasks)
      if (batchesIsNumeric(task->m_id, &v)) highest = std::max(highest, v);
    return QString::number(highest + 1);
  }

  TFarmController *controllerOf(const Sent &sent) const {
    return sent.onFarm ? static_cast<TFarmController *>(m_farm.get())
                       : static_cast<TFarmController *>(m_local.get());
  }

  void writeList(const TFilePath &path, bool withState) const {
    TOStream os(path);
    TOStream::Attributes attributes;
    if (withState) {
      attributes[kBatchesListAttr] = m_listPath.getQString().toStdString();
      attributes[kBatchesDirtyAttr] = m_dirty ? "1" : "0";
    }
    os.openChild(kBatchesRootTag, attributes);
    for (const auto &task : m_tasks) {
      BatchTaskRecord record(task.get());
      os << record;
    }
    os.closeChild();
    os.close();
  }

  // The tasks of a list file, in order; throws TException naming the file.
  static std::vector<TFarmTask> readList(const TFilePath &path, TFilePath *listPath,
                                         bool *dirty) {
    if (!TSystem::doesExistFileOrLevel(path))
      throw TException(QObject::tr("The file %1 does not exist.").arg(path.getQString()).toStdWString());
    TIStream is(path);
    if (!is)
      throw TException(QObject::tr("The file %1 cannot be read.").arg(path.getQString()).toStdWString());
    std::string tag;
    if (!is.matchTag(tag) || tag != kBatchesRootTag)
      throw TException(
          QObject::tr("The file %1 is not a batch task list.").arg(path.getQString()).toStdWString());
    if (listPath)
      *listPath = TFilePath(QString::fromStdString(is.getTagAttribute(kBatchesListAttr)));
    if (dirty) *dirty = is.getTagAttribute(kBatchesDirtyAttr) == "1";
    std::vector<TFarmTask> tasks;
    while (!is.eos()) {
      BatchTaskRecord *record = nullptr;
      is >> record;
      std::unique_ptr<BatchTaskRecord> owned(record);
      tasks.push_back(owned->m_task);
    }
    is.matchEndTag();
    return tasks;
  }
};

BatchesController::BatchesController() : m_imp(new Imp) {
  // The tasks run here end with the program: their processes are stopped
  // and their partial output removed.
  if (QCoreApplication *app = QCoreApplication::instance())
    connect(app, &QCoreApplication::aboutToQuit, this, [this] {
      for (auto it = m_imp->m_sent.begin(); it != m_imp->m_sent.end();)
        it = it->second.onFarm ? std::next(it) : m_imp->m_sent.erase(it);
      m_imp->m_local.reset();
    });

  m_imp->m_farmHost = QString::fromStdString(std::string(BatchesFarmHost));
  const int port    = BatchesFarmPort;
  if (port > 0 && port <= 65535) m_imp->m_farmPort = quint16(port);

  // The list of the last run.
  const TFilePath working = getWorkingListPath();
  if (!working.isEmpty() && TSystem::doesExistFileOrLevel(working)) {
    try {
      TFilePath listPath;
      bool dirty = false;
      for (const TFarmTask &task : Imp::readList(working, &listPath, &dirty)) {
        auto copy      = std::make_unique<TFarmTask>(task);
        copy->m_status = Suspended;
        if (copy->m_id.isEmpty() || m_imp->find(copy->m_id)) copy->m_id = m_imp->nextFreeId();
        m_imp->m_tasks.push_back(std::move(copy));
      }
      m_imp->m_listPath = listPath;
      m_imp->m_dirty    = dirty;
    } catch (const TException &e) {
      // The broken copy is kept for the user to look at; the list starts empty.
      qWarning().noquote() << batchesMessageOf(e);
      m_imp->m_tasks.clear();
    }
  }
}

BatchesController::~BatchesController() = default;

BatchesController *BatchesController::instance() {
  static BatchesController *controller = new BatchesController;
  return controller;
}

TFilePath BatchesController::getWorkingListPath() {
  const TFilePath folder = KravoFolder::getMyModuleDir();
  return folder.isEmpty() ? TFilePath() : folder + "tasks.zmrbat";
}

void BatchesController::saveWorkingList() {
  const TFilePath path = getWorkingListPath();
  if (path.isEmpty()) return;
  try {
    TSystem::touchParentDir(path);
    m_imp->writeList(path, true);
  } catch (const TException &e) {
    qWarning().noquote() << batchesMessageOf(e);
  }
}

QAbstractItemModel *BatchesController::getTasksTree() const { return m_imp->m_tasksTree.data(); }

void BatchesController::setTasksTree(QAbstractItemModel *tree) { m_imp->m_tasksTree = tree; }

bool BatchesController::addComposerTask(const TFilePath &scenePath, QString *error) {
  auto fail = [&](const QString &reason) {
    if (error) *error = batchesAddFailure(scenePath, reason);
    return false;
  };
  if (!TFileType::isScene(TFileType::getInfo(scenePath)))
    return fail(tr("it is not a scene file."));
  if (!TSystem::doesExistFileOrLevel(scenePath)) return fail(tr("the file does not exist."));

  KravoScene scene;
  try {
    scene.loadNoResources(scenePath);
  } catch (const TException &e) {
    return fail(batchesMessageOf(e));
  }
  TOutputProperties *op = scene.getProperties()->getOutputProperties();
  const int frameCount  = scene.getFrameCount();
  int r0 = 0, r1 = -1, step = 1;
  if (!op->getRange(r0, r1, step)) {
    r0 = 0;
    r1 = frameCount - 1;
  } else if (r1 >= frameCount) {
    r1 = frameCount - 1;
  }
  step = std::max(step, 1);
  if (r1 < r0) return fail(tr("the scene has no frames to render."));

  const TFilePath outputPath = getSceneOutputPath(&scene, *op);
  const QString name         = QString::fromStdWString(scene.getSceneName());
  TFarmTask task(TaskId(), name, scene.getScenePath(), outputPath, r0 + 1, r1 + 1, step,
                 std::max(op->getShrink(), 1), r1 - r0 + 1, kBatchesDefaultPriority, true);
  task.m_stepCount = (r1 - r0) / step + 1;
  addTask(task);
  return true;
}

bool BatchesController::addCleanupTask(const TFilePath &path, QString *error) {
  auto fail = [&](const QString &reason) {
    if (error) *error = batchesAddFailure(path, reason);
    return false;
  };
  if (!TFileType::isScene(TFileType::getInfo(path))) return fail(tr("it is not a scene file."));
  if (!TSystem::doesExistFileOrLevel(path)) return fail(tr("the file does not exist."));
  int frameCount = 0;
  try {
    frameCount = KravoScene::loadFrameCount(path);
  } catch (const TException &e) {
    return fail(batchesMessageOf(e));
  }
  TFarmTask task(TaskId(), QString::fromStdWString(path.getWideName()), path, TFilePath(), 1,
                 std::max(frameCount, 1), 1, 1, std::max(frameCount, 1), kBatchesDefaultPriority,
                 false);
  task.m_stepCount = std::max(frameCount, 1);
  addTask(task);
  return true;
}

TaskId BatchesController::addTask(const TFarmTask &task) {
  auto copy = std::make_unique<TFarmTask>(task);
  if (copy->m_id.isEmpty() || m_imp->find(copy->m_id)) copy->m_id = m_imp->nextFreeId();
  if (copy->m_user.isEmpty()) copy->m_user = TSystem::getUserName();
  if (copy->m_hostName.isEmpty()) copy->m_hostName = TSystem::getHostName();
  if (copy->m_callerMachineName.isEmpty()) copy->m_callerMachineName = copy->m_hostName;
  if (!copy->m_submissionDate.isValid()) copy->m_submissionDate = QDateTime::currentDateTime();
  // Nothing of it runs until it is started here.
  copy->m_status     = Suspended;
  const TaskId id    = copy->m_id;
  m_imp->m_tasks.push_back(std::move(copy));
  m_imp->m_dirty = true;
  saveWorkingList();
  emit taskInserted(id);
  return id;
}

void BatchesController::removeTask(const TaskId &id) {
  const int index = m_imp->indexOf(id);
  if (index < 0) return;
  auto sent = m_imp->m_sent.find(id);
  if (sent != m_imp->m_sent.end()) {
    // Forgotten first: the controller tells of the removal at once, and
    // reading that state must not find the entry it is about to lose.
    const Imp::Sent forgotten = sent->second;
    m_imp->m_sent.erase(sent);
    if (TFarmController *controller = m_imp->controllerOf(forgotten))
      controller->removeTask(forgotten.controllerId);
  }
  m_imp->m_tasks.erase(m_imp->m_tasks.begin() + index);
  for (const auto &task : m_imp->m_tasks) task->getDependencies()->remove(id);
  m_imp->m_dirty = true;
  saveWorkingList();
  emit taskRemoved(id);
}

void BatchesController::removeAllTasks() {
  const QStringList ids = getTaskIds();
  for (const QString &id : ids) removeTask(id);
}

QStringList BatchesController::getTaskIds() const {
  QStringList ids;
  for (const auto &task : m_imp->m_tasks) ids << task->m_id;
  return ids;
}

TFarmTask *BatchesController::getTask(const TaskId &id) const { return m_imp->find(id); }

int BatchesController::getTaskCount() const { return int(m_imp->m_tasks.size()); }

TaskId BatchesController::nextFreeId() const { return m_imp->nextFreeId(); }

bool BatchesController::isTaskEditable(const TaskId &id) const {
  const TFarmTask *task = m_imp->find(id);
  return task && !batchesIsActive(task->m_status);
}

void BatchesController::taskEdited(const TaskId &id) {
  if (!m_imp->find(id)) return;
  auto sent = m_imp->m_sent.find(id);
  if (sent != m_imp->m_sent.end() && isTaskEditable(id)) {
    if (TFarmController *controller = m_imp->controllerOf(sent->second))
      controller->removeTask(sent->second.controllerId);
    m_imp->m_sent.erase(sent);
  }
  m_imp->m_dirty = true;
  saveWorkingList();
  emit taskChanged(id);
}

bool BatchesController::startTask(const TaskId &id, QString *error) {
  std::set<TaskId> visiting;
  return startTask(id, error, visiting);
}

bool BatchesController::startTask(const TaskId &id, QString *error,
                                  std::set<TaskId> &visiting) {
  TFarmTask *task = m_imp->find(id);
  if (!task) return true;
  if (!visiting.insert(id).second) return true;  // a loop of dependencies
  auto fail = [&](TFarmController *controller) {
    if (error)
      *error = tr("Task \"%1\" could not be started: %2")
                   .arg(task->m_name, controller ? controller->errorString()
                                                 : tr("no task controller is available."));
    return false;
  };

  // What it waits for goes first, so the controller knows those tasks.
  TFarmTask::Dependencies *dependencies = task->getDependencies();
  for (int i = 0; i < dependencies->getTaskCount(); ++i)
    if (!startTask(dependencies->getTaskId(i), error, visiting)) return false;

  auto sent = m_imp->m_sent.find(id);
  if (sent != m_imp->m_sent.end()) {
    TFarmController *controller = m_imp->controllerOf(sent->second);
    if (batchesIsActive(task->m_status)) return true;
    if (controller && controller->activateTask(sent->second.controllerId)) {
      readState(id);
      return true;
    }
    // The controller no longer has it (restarted, or the farm forgot it).
    m_imp->m_sent.erase(sent);
  }

  TFarmController *controller = getController();
  if (!controller) return fail(nullptr);
  const bool onFarm = controller == m_imp->m_farm.get();
  TFarmTask copy(*task);
  copy.m_id.clear();
  auto *translated = new TFarmTask::Dependencies;
  for (int i = 0; i < dependencies->getTaskCount(); ++i) {
    auto dep = m_imp->m_sent.find(dependencies->getTaskId(i));
    if (dep != m_imp->m_sent.end() && dep->second.onFarm == onFarm)
      translated->add(dep->second.controllerId);
  }
  copy.setDependencies(translated);
  const TaskId controllerId = controller->addTask(copy, false);
  if (controllerId.isEmpty()) return fail(controller);
  m_imp->m_sent[id] = Imp::Sent{onFarm, controllerId};
  task->m_status    = Waiting;
  readState(id);
  emit taskChanged(id);
  return true;
}

bool BatchesController::stopTask(const TaskId &id, QString *error) {
  TFarmTask *task = m_imp->find(id);
  if (!task) return true;
  auto sent = m_imp->m_sent.find(id);
  if (sent == m_imp->m_sent.end()) return true;  // never sent: nothing runs
  readState(id);
  if (!batchesIsActive(task->m_status)) return true;  // over already
  sent = m_imp->m_sent.find(id);
  if (sent == m_imp->m_sent.end()) return true;
  TFarmController *controller = m_imp->controllerOf(sent->second);
  if (!controller || !controller->abortTask(sent->second.controllerId)) {
    if (error)
      *error = tr("Task \"%1\" could not be stopped: %2")
                   .arg(task->m_name, controller ? controller->errorString() : QString());
    return false;
  }
  readState(id);
  return true;
}

bool BatchesController::startAll(QString *error) {
  bool ok = true;
  for (const QString &id : getTaskIds()) ok = startTask(id, ok ? error : nullptr) && ok;
  return ok;
}

bool BatchesController::stopAll(QString *error) {
  bool ok = true;
  for (const QString &id : getTaskIds()) ok = stopTask(id, ok ? error : nullptr) && ok;
  return ok;
}

void BatchesController::readState(const TaskId &id) {
  TFarmTask *task = m_imp->find(id);
  auto sent       = m_imp->m_sent.find(id);
  if (!task || sent == m_imp->m_sent.end()) return;
  TFarmController *controller = m_imp->controllerOf(sent->second);
  TFarmTask info;
  if (!controller || !controller->queryTaskInfo(sent->second.controllerId, info)) {
    // The controller lost it: whatever ran is over, and nobody reports how.
    if (batchesIsActive(task->m_status)) {
      task->m_status = TaskUnknown;
      emit taskChanged(id);
    }
    m_imp->m_sent.erase(sent);
    return;
  }
  const bool changed = task->m_status != info.m_status ||
                       task->m_successfulSteps != info.m_successfulSteps ||
                       task->m_failedSteps != info.m_failedSteps ||
                       task->m_stepCount != info.m_stepCount || task->m_server != info.m_server ||
                       task->m_startDate != info.m_startDate ||
                       task->m_completionDate != info.m_completionDate;
  task->m_status          = info.m_status;
  task->m_successfulSteps = info.m_successfulSteps;
  task->m_failedSteps     = info.m_failedSteps;
  if (info.m_stepCount > 0) task->m_stepCount = info.m_stepCount;
  task->m_server         = info.m_server;
  task->m_startDate      = info.m_startDate;
  task->m_completionDate = info.m_completionDate;
  if (changed) emit taskChanged(id);
}

void BatchesController::update() {
  std::vector<TaskId> ids;
  for (const auto &entry : m_imp->m_sent) ids.push_back(entry.first);
  for (const TaskId &id : ids) readState(id);
}

void BatchesController::onControllerTaskChanged(const QString &controllerId) {
  for (const auto &entry : m_imp->m_sent)
    if (!entry.second.onFarm && entry.second.controllerId == controllerId) {
      readState(entry.first);
      return;
    }
}

void BatchesController::setFarmController(const QString &host, quint16 port) {
  const QString trimmed = host.trimmed();
  if (trimmed != m_imp->m_farmHost || port != m_imp->m_farmPort) m_imp->m_farm.reset();
  m_imp->m_farmHost = trimmed;
  m_imp->m_farmPort = port;
  BatchesFarmHost   = trimmed.toStdString();
  BatchesFarmPort   = int(port);
  TEnv::saveAllEnvVariables();
  // Tasks the former farm controller holds can no longer be followed.
  for (auto it = m_imp->m_sent.begin(); it != m_imp->m_sent.end();) {
    if (it->second.onFarm && !m_imp->m_farm) {
      if (TFarmTask *task = m_imp->find(it->first))
        if (batchesIsActive(task->m_status)) {
          task->m_status = TaskUnknown;
          emit taskChanged(it->first);
        }
      it = m_imp->m_sent.erase(it);
    } else {
      ++it;
    }
  }
}

QString BatchesController::farmHost() const { return m_imp->m_farmHost; }

quint16 BatchesController::farmPort() const { return m_imp->m_farmPort; }

TFarmController *BatchesController::getController() {
  if (!m_imp->m_farmHost.isEmpty()) {
    if (!m_imp->m_farm)
      m_imp->m_farm.reset(new FarmControllerClient(m_imp->m_farmHost, m_imp->m_farmPort));
    return m_imp->m_farm.get();
  }
  if (!m_imp->m_local) {
    m_imp->m_local.reset(new LocalTaskController);
    // Other programs of this machine reach it on the loopback address only;
    // the tasks of this list run without the port as well.
    if (!m_imp->m_local->listen(false))
      qWarning().noquote() << m_imp->m_local->errorString();
    connect(m_imp->m_local.get(), &LocalTaskController::taskChanged, this,
            &BatchesController::onControllerTaskChanged);
  }
  return m_imp->m_local.get();
}

void BatchesController::save(const TFilePath &path) {
  if (path.isEmpty()) throw TException(tr("No file name was given.").toStdWString());
  m_imp->writeList(path, false);
  m_imp->m_listPath = path;
  m_imp->m_dirty    = false;
  saveWorkingList();
  emit listChanged();
}

void BatchesController::load(const TFilePath &path) {
  const std::vector<TFarmTask> tasks = Imp::readList(path, nullptr, nullptr);
  // What runs belongs to the list being replaced.
  for (const auto &entry : m_imp->m_sent)
    if (TFarmController *controller = m_imp->controllerOf(entry.second))
      controller->removeTask(entry.second.controllerId);
  m_imp->m_sent.clear();
  m_imp->m_tasks.clear();
  for (const TFarmTask &task : tasks) {
    auto copy      = std::make_unique<TFarmTask>(task);
    copy->m_status = Suspended;
    if (copy->m_id.isEmpty() || m_imp->find(copy->m_id)) copy->m_id = m_imp->nextFreeId();
    m_imp->m_tasks.push_back(std::move(copy));
  }
  m_imp->m_listPath = path;
  m_imp->m_dirty    = false;
  saveWorkingList();
  emit listChanged();
}

TFilePath BatchesController::getListPath() const { return m_imp->m_listPath; }

bool BatchesController::isDirty() const { return m_imp->m_dirty; }

void BatchesController::setDirtyFlag(bool dirty) {
  if (m_imp->m_dirty == dirty) return;
  m_imp->m_dirty = dirty;
  saveWorkingList();
  emit listChanged();
}
