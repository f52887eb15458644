#pragma once

#include "tfilepath.h"
#include "tpalette.h"

#include <QObject>

#include <map>

class TPaletteHandle;

// The palettes the application edits: the current level's, the current
// cleanup palette, and which handle is the current one (the one the style
// editor works on). Also the default palettes new levels start from.
class PaletteController final : public QObject {
  Q_OBJECT

public:
  explicit PaletteController(QObject *parent = nullptr);
  ~PaletteController() override;

  TPaletteHandle *getCurrentLevelPalette() const { return m_currentLevelPalette; }
  TPaletteHandle *getCurrentCleanupPalette() const { return m_currentCleanupPalette; }
  // The level palette handle until another handle is made current.
  TPaletteHandle *getCurrentPalette() const { return m_currentPalette; }
  // The handle is not owned; null, or its destruction, makes the level
  // palette current again.
  void setCurrentPalette(TPaletteHandle *handle);
  void editLevelPalette() { setCurrentPalette(m_currentLevelPalette); }
  void editCleanupPalette() { setCurrentPalette(m_currentCleanupPalette); }

  // The palette a new level of that kind starts from: the one set last, else
  // the one the user saved as default (defaultPaletteFile), else for vector
  // and Smart Raster levels a new palette of the palette model's own styles;
  // null for other kinds.
  TPalette *getDefaultPalette(int levelType) const;
  // A null palette goes back to the saved or built-in one.
  void setDefaultPalette(int levelType, TPalette *palette);
  // Where "Save As Default Palette" keeps the default of a vector, Smart
  // Raster or Raster level ("vector_default.qsd" in the user's palettes
  // folder); empty for other kinds.
  static TFilePath defaultPaletteFile(int levelType);

signals:
  // Listeners of the current palette handle reconnect to the new one.
  void currentPaletteChanged();

private:
  TPaletteHandle *m_currentLevelPalette;
  TPaletteHandle *m_currentCleanupPalette;
  TPaletteHandle *m_currentPalette;
  QMetaObject::Connection m_destroyedConnection;
  // Filled on first use of each kind.
  mutable std::map<int, TPaletteP> m_defaultPalettes;
};
