#include "pickbuffer.h"

int lastPickedName(const unsigned int *buffer, int bufferSize, int hitCount) {
  int name = -1;
  int pos  = 0;
  // Each record: the count of names, the depth range (two entries), the names.
  for (int i = 0; i < hitCount; ++i) {
    if (pos + 3 > bufferSize) break;
    const unsigned int count = buffer[pos];
    if (count > unsigned(bufferSize - pos - 3)) break;
    if (count > 0) name = int(buffer[pos + 3]);
    pos += 3 + int(count);
  }
  return name;
}
