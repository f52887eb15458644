#include "batches.h"

class BatchesController::Imp {};

BatchesController::BatchesController() : m_imp(new Imp) {}
BatchesController::~BatchesController() = default;

BatchesController *BatchesController::instance() {
  static BatchesController *controller = new BatchesController;
  return controller;
}

QAbstractItemModel *BatchesController::getTasksTree() const { return nullptr; }
void BatchesController::setTasksTree(QAbstractItemModel *) {}
bool BatchesController::addComposerTask(const TFilePath &, QString *) { return false; }
bool BatchesController::addCleanupTask(const TFilePath &, QString *) { return false; }
TaskId BatchesController::addTask(const TFarmTask &) { return TaskId(); }
void BatchesController::removeTask(const TaskId &) {}
void BatchesController::removeAllTasks() {}
QStringList BatchesController::getTaskIds() const { return QStringList(); }
TFarmTask *BatchesController::getTask(const TaskId &) const { return nullptr; }
int BatchesController::getTaskCount() const { return 0; }
TaskId BatchesController::nextFreeId() const { return TaskId(); }
void BatchesController::startTask(const TaskId &) {}
void BatchesController::stopTask(const TaskId &) {}
void BatchesController::startAll() {}
void BatchesController::stopAll() {}
void BatchesController::update() {}
void BatchesController::setFarmController(const QString &, quint16) {}
QString BatchesController::farmHost() const { return QString(); }
quint16 BatchesController::farmPort() const { return 0; }
TFarmController *BatchesController::getController() { return nullptr; }
void BatchesController::save(const TFilePath &) {}
void BatchesController::load(const TFilePath &) {}
TFilePath BatchesController::getListPath() const { return TFilePath(); }
bool BatchesController::isDirty() const { return false; }
void BatchesController::setDirtyFlag(bool) {}
