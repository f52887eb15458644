#pragma once

// What the farm controller knows of one render server.

#include <QString>

enum ServerState {
  Ready         = 0,
  Busy          = 1,
  NotResponding = 2,
  Down          = 3,
  Offline       = 4,
  ServerUnknown = 5
};

class ServerInfo {
public:
  QString m_name;
  QString m_ipAddress;
  QString m_portNumber;
  ServerState m_state = ServerUnknown;
  QString m_platform;
  int m_cpuCount              = 0;
  unsigned int m_totPhysMem   = 0;
  unsigned int m_totVirtMem   = 0;
  unsigned int m_availPhysMem = 0;
  unsigned int m_availVirtMem = 0;
  QString m_currentTaskId;
};
