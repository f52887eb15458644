#pragma once

// A palette used as a level (the cells of a palette column).

#include "txshlevel.h"

class TXshPaletteLevel final : public TXshLevel {
  TFilePath m_path;

public:
  explicit TXshPaletteLevel(const std::wstring &name = std::wstring());
  ~TXshPaletteLevel() override;

  TXshPaletteLevel *getPaletteLevel() override { return this; }

  TFilePath getPath() const override { return m_path; }
  void setPath(const TFilePath &path) { m_path = path; }
};
