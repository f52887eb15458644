// The entry point of the vectorizer module. Its engine installs itself as the
// module loads (vectorizerengine.cpp).
#include "moduleinterface.h"

extern "C" bool quilboVectorizerModuleInit(int interfaceVersion) {
  return interfaceVersion == kQuilboModuleInterfaceVersion;
}
