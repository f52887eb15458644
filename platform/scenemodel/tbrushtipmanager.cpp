#include "tbrushtipmanager.h"

#include "tenv.h"

#include <QImage>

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
  // Named format: reading by content would load every image plugin first.
  m_defaultTipImage = new QImage(":Resources/default_brushtip.png", "PNG");
}

TBrushTipManager::~TBrushTipManager() {
  for (BrushTipData *tip : m_tips) tip->release();
  delete m_defaultTipImage;
}
