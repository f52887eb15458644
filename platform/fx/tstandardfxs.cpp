#include "tmacrofx.h"
#include "toverfx.h"

#include <atomic>

OverFx::OverFx() : m_sources(this, 0, "Source") {}

OverFx::~OverFx() = default;

TFxPortDynamicGroup *OverFx::dynamicPortGroup(int groupIndex) const {
  return groupIndex == 0 ? &m_sources : nullptr;
}

TFx *OverFx::create() const {
  OverFx *fx = new OverFx();
  for (TFxPort *port : m_sources.ports())
    for (int p = 0; p < getInputPortCount(); ++p)
      if (getInputPort(p) == port) fx->m_sources.addPort(getInputPortName(p), new TRasterFxPort());
  return fx;
}

void declareStandardFxs() {
  // Declaring calls back here: the flag is set first.
  static std::atomic<bool> declared(false);
  if (declared.exchange(true)) return;
  static const TFxDeclarationT<OverFx> overFxDeclaration("overFx");
  TFxDeclaration::declare(&overFxDeclaration);
  static const TFxDeclarationT<TMacroFx> macroFxDeclaration("macroFx");
  TFxDeclaration::declare(&macroFxDeclaration);
}
