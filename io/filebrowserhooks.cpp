#include "filebrowserhooks.h"

namespace FileBrowserHooks {

void refreshFolder(const TFilePath &) {}
bool getSelectedFiles(std::vector<TFilePath> &) { return false; }

}  // namespace FileBrowserHooks
