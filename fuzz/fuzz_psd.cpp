// Feeds arbitrary bytes to the layered PSD reader, the way the program reads
// a document: the parser in each of its modes ("#1", "#1#group", "#1#frames"
// and the plain path), layers and groups as pictures, and the frames of the
// level reader, the flattened picture among them. A damaged file must throw
// TImageException, never read out of bounds, hang or allocate beyond what the
// file can describe. The reader only reads files: each input is written to
// one in a temporary folder first.

#include "psdlevelreader.h"
#include "psdreader.h"
#include "texception.h"
#include "timage.h"
#include "tpsdparser.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Every frame is a document-sized raster: a few of each kind find what the
// others would, and keep a document of many layers from taking minutes.
const int kPicturesRead = 4;

QTemporaryDir *g_dir = nullptr;

TFilePath documentPath(const char *name) { return TFilePath(g_dir->filePath(name)); }

void touch(const TRaster32P &raster, int width, int height) {
  if (!raster || raster->getLx() != width || raster->getLy() != height) __builtin_trap();
  unsigned sum = 0;
  for (int y = 0; y < raster->getLy(); ++y) sum += raster->pixels(y)[raster->getLx() - 1].m;
  volatile unsigned sink = sum;
  (void)sink;
}

// The levels of one mode: every frame must name a record of the document.
void parse(const TFilePath &path) {
  try {
    const TPSDParser parser(path);
    const std::shared_ptr<const TPSDReader> reader = parser.getReader();
    for (const TPSDParser::Level &level : parser.m_levels) {
      if (level.layerId > 0 && !reader->getLayer(level.layerId)) __builtin_trap();
      for (const TPSDParser::Level::Frame &frame : level.framesId)
        if (frame.layerId > 0 && !reader->getLayer(frame.layerId)) __builtin_trap();
    }
    TPSDParser::getLevelName(path);
  } catch (const TImageException &) {
  }
}

// Records as pictures, groups and the records that close them included.
// False when the document is refused: every path of it is then refused the
// same way, before its "#" parts are looked at.
bool readLayers(const TFilePath &path) {
  try {
    const TPSDReader reader(path);
    const std::vector<TPSDLayerInfo> &layers = reader.getLayers();
    for (size_t i = 0; i < layers.size() && i < size_t(kPicturesRead); ++i) {
      try {
        touch(reader.loadLayer(layers[i].layerId), reader.getWidth(), reader.getHeight());
      } catch (const TImageException &) {
      }
    }
    return true;
  } catch (const TImageException &) {
    return false;
  }
}

// The level a path gives, and its first frames.
void readLevel(const TFilePath &path) {
  try {
    TLevelReaderP reader(new TLevelReaderPsd(path));
    const TLevelP level = reader->loadInfo();
    const int frames    = std::min(level->getFrameCount(), kPicturesRead);
    for (int f = 1; f <= frames; ++f) {
      const TSmartPointerT<TImageReader> frameReader = reader->getFrameReader(TFrameId(f));
      if (!frameReader) __builtin_trap();
      try {
        const TRasterImageP image = frameReader->load();
        if (!image) __builtin_trap();
        const TRaster32P raster = image->getRaster();
        touch(raster, raster ? raster->getLx() : 0, raster ? raster->getLy() : 0);
      } catch (const TImageException &) {
      }
    }
    if (reader->getFrameReader(TFrameId(frames + 1)) && frames == level->getFrameCount())
      __builtin_trap();
  } catch (const TImageException &) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  g_dir = new QTemporaryDir;
  if (!g_dir->isValid()) std::abort();
  // The folder goes at exit; after a crash it stays, with the input in it.
  std::atexit([] { delete g_dir; });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  {
    QFile file(g_dir->filePath("fuzz.psd"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
      std::abort();
  }
  if (!readLayers(documentPath("fuzz.psd"))) return 0;
  for (const char *name : {"fuzz#1.psd", "fuzz#1#group.psd", "fuzz#1#frames.psd", "fuzz.psd"})
    parse(documentPath(name));
  // The level reader runs the same parser: a layer and the flattened picture.
  readLevel(documentPath("fuzz#1.psd"));
  readLevel(documentPath("fuzz.psd"));
  return 0;
}
