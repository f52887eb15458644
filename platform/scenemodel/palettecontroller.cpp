#include "palettecontroller.h"

#include "kravofolder.h"
#include "studiopalette.h"
#include "tpalettehandle.h"
#include "txshleveltypes.h"

PaletteController::PaletteController(QObject *parent)
    : QObject(parent)
    , m_currentLevelPalette(new TPaletteHandle(this))
    , m_currentCleanupPalette(new TPaletteHandle(this))
    , m_currentPalette(m_currentLevelPalette) {}

PaletteController::~PaletteController() {}

void PaletteController::setCurrentPalette(TPaletteHandle *handle) {
  if (!handle) handle = m_currentLevelPalette;
  if (m_currentPalette == handle) return;
  disconnect(m_destroyedConnection);
  m_currentPalette = handle;
  // A panel's own handle may die while current; the level palette takes over.
  if (handle != m_currentLevelPalette && handle != m_currentCleanupPalette)
    m_destroyedConnection = connect(handle, &QObject::destroyed, this, [this]() {
      m_currentPalette = m_currentLevelPalette;
      emit currentPaletteChanged();
    });
  emit currentPaletteChanged();
}

TPalette *PaletteController::getDefaultPalette(int levelType) const {
  auto it = m_defaultPalettes.find(levelType);
  if (it != m_defaultPalettes.end()) return it->second.getPointer();
  const TFilePath file = defaultPaletteFile(levelType);
  if (file.isEmpty()) return nullptr;
  TPaletteP palette = StudioPalette::instance()->getPalette(file);
  // Levels that keep a palette of their own never start without styles.
  if (!palette && levelType != OVL_XSHLEVEL) palette = TPaletteP(new TPalette());
  if (!palette) return nullptr;
  m_defaultPalettes[levelType] = palette;
  return palette.getPointer();
}

TFilePath PaletteController::defaultPaletteFile(int levelType) {
  const char *name = nullptr;
  switch (levelType) {
  case PLI_XSHLEVEL: name = "vector_default.qsd"; break;
  case KVX_XSHLEVEL: name = "smart_raster_default.qsd"; break;
  case OVL_XSHLEVEL: name = "raster_default.qsd"; break;
  default: return TFilePath();
  }
  const TFilePath folder = KravoFolder::getMyPalettesDir();
  return folder.isEmpty() ? TFilePath() : folder + name;
}

void PaletteController::setDefaultPalette(int levelType, TPalette *palette) {
  if (palette)
    m_defaultPalettes[levelType] = palette;
  else
    m_defaultPalettes.erase(levelType);
}
