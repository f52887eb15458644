#include "palettecontroller.h"

#include "tpalettehandle.h"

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
  return it == m_defaultPalettes.end() ? nullptr : it->second.getPointer();
}

void PaletteController::setDefaultPalette(int levelType, TPalette *palette) {
  if (palette)
    m_defaultPalettes[levelType] = palette;
  else
    m_defaultPalettes.erase(levelType);
}
