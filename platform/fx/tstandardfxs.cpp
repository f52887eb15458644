#include "toverfx.h"

#include <atomic>

OverFx::OverFx() : m_sources(this, 0, "Source") {}

OverFx::~OverFx() = default;

TFxPortDynamicGroup *OverFx::dynamicPortGroup(int groupIndex) const {
  return groupIndex == 0 ? &m_sources : nullptr;
}

TFx *OverFx::clone(bool recursive) const {
  OverFx *fx = static_cast<OverFx *>(TFx::clone(false));
  for (int p = 0; p < getInputPortCount(); ++p) {
    TFxPort *port = getInputPort(p);
    if (port->getGroupIndex() == 0)
      fx->m_sources.addPort(getInputPortName(p), new TRasterFxPort());
  }
  if (!recursive) return fx;
  for (int p = 0; p < getInputPortCount(); ++p) {
    TFx *input    = getInputPort(p)->getFx();
    TFxPort *port = fx->getInputPort(p);
    if (!input || !port) continue;
    if (TFx *copy = input->clone(true)) {
      TFxP hold(copy);  // the port takes its own reference
      port->setFx(copy);
    }
  }
  return fx;
}

void declareStandardFxs() {
  // Declaring calls back here: the flag is set first.
  static std::atomic<bool> declared(false);
  if (declared.exchange(true)) return;
  static const TFxDeclarationT<OverFx> overFxDeclaration("overFx");
  TFxDeclaration::declare(&overFxDeclaration);
}
