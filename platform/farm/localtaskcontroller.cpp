#include "localtaskcontroller.h"

class LocalTaskController::Imp {};

LocalTaskController::LocalTaskController(QObject *parent) : QObject(parent), m_imp(new Imp) {}
LocalTaskController::~LocalTaskController() = default;
bool LocalTaskController::listen(bool, quint16, quint16) { return false; }
quint16 LocalTaskController::port() const { return 0; }
bool LocalTaskController::isListening() const { return false; }
void LocalTaskController::setRenderProgram(const QString &) {}
QString LocalTaskController::renderProgram() const { return QString(); }
void LocalTaskController::setMaxRunningTasks(int) {}
TaskId LocalTaskController::addTask(const TFarmTask &, bool) { return TaskId(); }
bool LocalTaskController::removeTask(const TaskId &) { return false; }
bool LocalTaskController::activateTask(const TaskId &) { return false; }
bool LocalTaskController::abortTask(const TaskId &) { return false; }
bool LocalTaskController::getTasks(std::vector<TaskId> &) { return false; }
bool LocalTaskController::queryTaskInfo(const TaskId &, TFarmTask &) { return false; }
bool LocalTaskController::getServers(std::vector<ServerInfo> &) { return false; }
QString LocalTaskController::errorString() const { return QString(); }
