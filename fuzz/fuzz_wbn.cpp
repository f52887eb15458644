// Feeds arbitrary bytes to the wbn level reader and to the history reader:
// they must throw TException or give frames, never read out of bounds or
// allocate beyond what the input can describe. A frame that decodes must
// also survive being encoded and decoded again unchanged.

#include "hstio.h"
#include "texception.h"
#include "wbnio.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace {

bool sameFrame(const TKravoImageP &a, const TKravoImageP &b) {
  const TRasterCM32P ra = a->getCMapped(), rb = b->getCMapped();
  if (ra->getSize() != rb->getSize() || a->getSavebox() != b->getSavebox()) return false;
  for (int y = 0; y < ra->getLy(); ++y)
    for (int x = 0; x < ra->getLx(); ++x)
      if (ra->pixels(y)[x] != rb->pixels(y)[x]) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
  const TFilePath name("fuzz.wbn");
  try {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const WbnIo::Header header   = WbnIo::readHeader(buffer, name);
    const WbnIo::FrameTable table = WbnIo::readTable(buffer, header, name);
    for (const auto &item : table) {
      try {
        const WbnIo::FrameEntry &entry = item.second;
        const TKravoImageP frame =
            WbnIo::decodeFrame(entry, WbnIo::readBlock(buffer, entry, name), name);
        WbnIo::FrameEntry again;
        const QByteArray block = WbnIo::encodeFrame(*frame, again);
        if (!sameFrame(frame, WbnIo::decodeFrame(again, block, name))) __builtin_trap();
      } catch (const TException &) {
      }
    }
  } catch (const TException &) {
  }
  try {
    HstIo::parse(bytes, TFilePath("fuzz.hst"));
  } catch (const TException &) {
  }
  return 0;
}
