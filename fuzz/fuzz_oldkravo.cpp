// Feeds arbitrary bytes to the old level reader ("kvx", "kvu"): it must throw
// TException or give frames, never read out of bounds or allocate beyond
// what the input can describe.

#include "oldkravoio.h"
#include "texception.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
  const TFilePath name("fuzz.kvx");
  try {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const OldKravoIo::Level level = OldKravoIo::readIndex(buffer, name);
    for (const auto &item : level.frames) {
      try {
        const TKravoImageP frame = OldKravoIo::readFrame(buffer, level, item.second, name);
        // Touch the whole raster, so a frame larger than its buffer shows up.
        const TRasterCM32P raster = frame->getCMapped();
        volatile TUINT32 sum = 0;
        for (int y = 0; y < raster->getLy(); ++y)
          sum = sum + raster->pixels(y)[raster->getLx() - 1].getValue();
      } catch (const TException &) {
      }
    }
  } catch (const TException &) {
  }
  return 0;
}
