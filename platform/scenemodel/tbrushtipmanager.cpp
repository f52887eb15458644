#include "tbrushtipmanager.h"

#include "tenv.h"

#include <QImage>
#include <QImageReader>

// The resources live in a static library: they must be registered by hand.
static void initResources() { Q_INIT_RESOURCE(quilbo_scenemodel); }

namespace {

TFilePath libraryFolder() { return TEnv::getSystemVarPathValue("LIBRARY"); }

}  // namespace

BrushTipData::BrushTipData() = default;

BrushTipData::~BrushTipData() { delete m_image; }

TBrushTipManager *TBrushTipManager::instance() {
  static TBrushTipManager manager;
  return &manager;
}

TBrushTipManager::TBrushTipManager() {
  initResources();
  TFilePath library = libraryFolder();
  if (!library.isEmpty()) m_rootFolder = library + TFilePath("brush tips");
  m_filters         = "*.tif *.png *.tga *.tiff *.rgb *.bmp";
  m_size            = QSize(64, 64);
  // Named format, no guessing: a reader that may guess asks every image
  // plugin (loading each with its libraries) before its built-in PNG reader.
  QImageReader reader(":Resources/default_brushtip.png", "PNG");
  reader.setAutoDetectImageFormat(false);
  m_defaultTipImage = new QImage(reader.read());
}

TBrushTipManager::~TBrushTipManager() {
  for (BrushTipData *tip : m_tips) tip->release();
  delete m_defaultTipImage;
}
