#pragma once

// Where the farm controller listens.

#include <QString>

class ControllerData {
public:
  QString m_hostName;
  QString m_ipAddress;
  int m_port;

  explicit ControllerData(const QString &hostName = QString(), const QString &ipAddress = QString(),
                          int port = 0)
      : m_hostName(hostName), m_ipAddress(ipAddress), m_port(port) {}

  bool operator==(const ControllerData &d) const {
    return m_hostName == d.m_hostName && m_ipAddress == d.m_ipAddress && m_port == d.m_port;
  }
  bool operator!=(const ControllerData &d) const { return !(*this == d); }
};
