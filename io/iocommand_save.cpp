#include "iocommand.h"

namespace IoCmd {

bool saveScene(const TFilePath &, int) { return false; }
bool saveScene(int) { return false; }
bool saveAll(int) { return false; }
void saveNonSceneFiles() {}
bool takeCareSceneFolderItemsOnSaveSceneAs(KravoScene *, const TFilePath &, TXsheet *,
                                           std::map<TXshLevel *, TFilePath> &, bool) {
  return true;
}

}  // namespace IoCmd
