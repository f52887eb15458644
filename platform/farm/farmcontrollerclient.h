#pragma once

// A controller reached over TCP (a farm's, or another program's local
// controller): every call sends one message (farmprotocol.h) and waits for
// the answer, up to a timeout. Used on one thread at a time.

#include "tfarmcontroller.h"

#include <memory>

class FarmControllerClient final : public TFarmController {
public:
  FarmControllerClient(const QString &host, quint16 port, int timeoutMs = 5000);
  ~FarmControllerClient() override;

  // Connects (again) when needed; false with the reason when it cannot.
  bool testConnection();

  TaskId addTask(const TFarmTask &task, bool suspended) override;
  bool removeTask(const TaskId &id) override;
  bool activateTask(const TaskId &id) override;
  bool abortTask(const TaskId &id) override;
  bool getTasks(std::vector<TaskId> &ids) override;
  bool queryTaskInfo(const TaskId &id, TFarmTask &task) override;
  bool getServers(std::vector<ServerInfo> &servers) override;
  QString errorString() const override;

private:
  class Imp;
  std::unique_ptr<Imp> m_imp;
};
