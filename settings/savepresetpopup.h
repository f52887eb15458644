#pragma once

// The Save Preset dialog: stores the current effect, with its parameter
// values, as a named preset in the user's preset folder of its kind.

#include "dialogs.h"

class TFilePath;
class TFx;

namespace RkGui {
class LineEdit;
}

class SavePresetPopup final : public RkGui::Dialog {
  Q_OBJECT

public:
  SavePresetPopup();

  // The effect a preset is saved for: the current fx, or the one a zerary
  // column wraps; null when there is none.
  static TFx *presetFx();
  // "<preset folder>/presets/<fx type>/<name>.fx" (".macrofx" for macros).
  static TFilePath presetPath(const TFx *fx, const QString &name);

  // Saves the preset; true when it was written. A refused name or a failed
  // write says why; a declined overwrite keeps the old file.
  bool apply();

private slots:
  void onOkBtn();

private:
  RkGui::LineEdit *m_nameFld;
};

// Binds "MI_SavePreset" to the dialog; start-up calls it once.
void installSavePresetPopup();
