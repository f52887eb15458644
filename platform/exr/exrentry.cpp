// The entry point of the EXR module. Its codec installs itself as the module
// loads (exrpicturecodec.cpp).
#include "moduleinterface.h"

extern "C" bool quilboExrModuleInit(int interfaceVersion) {
  return interfaceVersion == kQuilboModuleInterfaceVersion;
}
