#pragma once

// A palette used as a level (the cells of a palette column).

#include "txshlevel.h"

class TPalette;

class TXshPaletteLevel final : public TXshLevel {
  TFilePath m_path;
  TPalette *m_palette = nullptr;  // one reference

public:
  explicit TXshPaletteLevel(const std::wstring &name = std::wstring());
  ~TXshPaletteLevel() override;

  TXshPaletteLevel *getPaletteLevel() override { return this; }

  TFilePath getPath() const override { return m_path; }
  void setPath(const TFilePath &path) { m_path = path; }
  // Null until a palette is set (or when it failed to load).
  TPalette *getPalette() const { return m_palette; }
  void setPalette(TPalette *palette);
  // Reads the palette from the path, decoded by the level's scene. A missing
  // file leaves no palette (the column shows it missing); a damaged one
  // throws TException and keeps the palette held before.
  void load();
  // A palette level shows one thing, its palette.
  int getFrameCount() const { return 1; }
};

typedef TSmartPointerT<TXshPaletteLevel> TXshPaletteLevelP;
