#include "viewfile.h"

FlipBook *viewFile(const TFilePath &, int, int, int, int, TSoundTrack *, FlipBook *, bool, bool) {
  return nullptr;
}
