#include "iocommand.h"

namespace IoCmd {

int loadResourceFolders(LoadResourceArguments &, LoadResourceArguments::ScopedBlock *) { return 0; }

}  // namespace IoCmd
