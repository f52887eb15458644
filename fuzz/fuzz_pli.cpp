// Feeds arbitrary bytes to the vector level reader: it must throw TException
// or give a level, never read out of bounds or allocate beyond the input.

#include "pliformat.h"
#include "texception.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  try {
    PliFormat::readFrameCount(buffer, TFilePath("fuzz.pli"));
    TLevelP level = PliFormat::readLevel(buffer, TFilePath("fuzz.pli"));
    // Touch every stroke, so one larger than its points shows up.
    for (const auto &frame : *level) {
      const TVectorImageP image = frame.second;
      image->getBBox();
    }
  } catch (const TException &) {
  }
  return 0;
}
