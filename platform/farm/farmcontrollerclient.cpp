#include "farmcontrollerclient.h"

class FarmControllerClient::Imp {};

FarmControllerClient::FarmControllerClient(const QString &, quint16, int) : m_imp(new Imp) {}
FarmControllerClient::~FarmControllerClient() = default;
bool FarmControllerClient::testConnection() { return false; }
TaskId FarmControllerClient::addTask(const TFarmTask &, bool) { return TaskId(); }
bool FarmControllerClient::removeTask(const TaskId &) { return false; }
bool FarmControllerClient::activateTask(const TaskId &) { return false; }
bool FarmControllerClient::abortTask(const TaskId &) { return false; }
bool FarmControllerClient::getTasks(std::vector<TaskId> &) { return false; }
bool FarmControllerClient::queryTaskInfo(const TaskId &, TFarmTask &) { return false; }
bool FarmControllerClient::getServers(std::vector<ServerInfo> &) { return false; }
QString FarmControllerClient::errorString() const { return QString(); }
