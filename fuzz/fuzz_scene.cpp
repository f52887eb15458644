// Feeds arbitrary bytes to the scene file reader: it must throw TException
// or fill the scene, never crash, hang or allocate without bound; whatever
// it read must leave a scene that can be walked, its effects too.

#include "kravoscene.h"
#include "scenefile.h"
#include "scenefileformat.h"
#include "texception.h"
#include "tlevelset.h"
#include "txsheet.h"
#include "txshcellcolumn.h"

#include <QBuffer>
#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <set>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  static QCoreApplication app(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  KravoScene scene;
  SceneFile::Info info;
  try {
    SceneFile::load(scene, buffer, TFilePath("fuzz.zmr"), info);
  } catch (const TException &) {
  }
  // Walk what was read, shown cells included (holds, loops, sub-xsheets).
  TXsheet *xsh = scene.getTopXsheet();
  long long sum = scene.getFrameCount() + scene.getLevelSet()->getLevelCount();
  for (int c = 0; c < xsh->getColumnCount(); ++c) {
    int r0, r1;
    if (!xsh->getCellRange(c, r0, r1)) continue;
    for (int r = r0; r <= r1 && r < r0 + 2000; ++r) sum += xsh->getCell(r, c).getFrameId().getNumber();
  }
  std::set<TXshLevel *> used;
  xsh->getUsedLevels(used);
  sum += static_cast<long long>(used.size());
  // The effects read form a graph a walk gets through.
  sum += SceneFileFormat::longestFxWalk(xsh);
  volatile long long sink = sum;
  (void)sink;
  return 0;
}
