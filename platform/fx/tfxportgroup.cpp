#include "tfxport.h"

#include "tfx.h"

TFxPortDynamicGroup::TFxPortDynamicGroup(TFx *owner, int groupIndex,
                                         const std::string &portsPrefix)
    : m_owner(owner), m_groupIndex(groupIndex), m_portsPrefix(portsPrefix) {}

TFxPortDynamicGroup::~TFxPortDynamicGroup() {
  for (TFxPort *port : m_ports) {
    port->setFx(nullptr);
    delete port;
  }
}

bool TFxPortDynamicGroup::contains(const std::string &portName) const {
  return portName.size() > m_portsPrefix.size() &&
         portName.compare(0, m_portsPrefix.size(), m_portsPrefix) == 0;
}

bool TFxPortDynamicGroup::addPort(const std::string &name, TFxPort *port) {
  if (!port) return false;
  if (!m_owner || !contains(name) || port->getOwnerFx() || !m_owner->addInputPort(name, *port)) {
    delete port;
    return false;
  }
  port->m_groupIdx = m_groupIndex;
  m_ports.push_back(port);
  return true;
}
