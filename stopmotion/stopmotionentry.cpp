// The entry point of the stop-motion module (stopmotionmodule.h).
#include "stopmotionmodule.h"
#include "stopmotionpanels.h"

extern "C" bool quilboStopMotionModuleInit(int interfaceVersion) {
  if (interfaceVersion != StopMotionModule::kInterfaceVersion) return false;
  installStopMotionPanels();
  return true;
}
