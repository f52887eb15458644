#pragma once

// An effect made of other effects: inner effects wired among themselves, one
// of them the root, whose output is the macro's.

#include "tfx.h"

#include <vector>

class TMacroFx final : public TFx {
  std::vector<TFxP> m_fxs;
  TFxP m_root;

public:
  TMacroFx();
  ~TMacroFx() override;

  std::string getFxType() const override { return "macroFx"; }

  // False, nothing changed, unless the root is one of the effects.
  bool setFxs(const std::vector<TFxP> &fxs, TFx *root);
  const std::vector<TFxP> &getFxs() const { return m_fxs; }
  TFx *getRoot() const { return m_root.getPointer(); }

  // The inner effects are copied with the links among them; links to
  // effects outside the macro are not.
  TFx *clone(bool recursive = true) const override;

  // The inner effects' presets, the root and the links among them.
  void savePreset(TOStream &os) const override;
  // Throws TException for an inner effect of a kind nobody declared, a link
  // or root out of range; the macro is then unchanged.
  void loadPresetContents(TIStream &is) override;

protected:
  TFx *create() const override { return new TMacroFx(); }
};
