// The entry point of the sound module (featuremodules.h). The audio output
// installs itself as the module loads (soundoutputbackend.cpp), the commands
// register themselves.
#include "featuremodules.h"

extern "C" bool quilboSoundModuleInit(int interfaceVersion) {
  return interfaceVersion == FeatureModules::kInterfaceVersion;
}
