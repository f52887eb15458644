#pragma once

// The question asked before a colour model is loaded: what happens to the
// two palettes and, for a full-colour picture, how its colours are picked.
// The last answer is kept across runs.

#include "dialogs.h"

#include "palettecmd.h"

#include "tfilepath.h"

#include <set>

class QButtonGroup;
class QComboBox;
class QFrame;
class QGroupBox;

namespace RkGui {
class ColorField;
class IntLineEdit;
}  // namespace RkGui

class ColorModelBehaviorPopup final : public RkGui::Dialog {
  Q_OBJECT

  QButtonGroup *m_buttonGroup;
  // The controls below exist only when a full-colour picture is loaded.
  QGroupBox *m_pickingGroupBox                 = nullptr;
  QComboBox *m_pickColorCombo                  = nullptr;
  QFrame *m_colorChipBehaviorFrame             = nullptr;
  RkGui::ColorField *m_colorChipGridColor      = nullptr;
  RkGui::IntLineEdit *m_colorChipGridLineWidth = nullptr;
  QButtonGroup *m_colorChipOrder               = nullptr;
  bool m_hasRasterImage                        = false;

public:
  // paths: the files about to be loaded as colour models.
  explicit ColorModelBehaviorPopup(const std::set<TFilePath> &paths, QWidget *parent = nullptr);
  // Stores the answer shown, applied or not.
  ~ColorModelBehaviorPopup() override;

  // Writes the chosen palette operation and, when the picking controls exist,
  // the pick type, grid colour, grid line width and chip order; the other
  // fields keep the caller's values.
  void getLoadingConfiguration(PaletteCmd::ColorModelLoadingConfiguration &config);

  // Modal, through the scripted-answer seam (asked by the dialog's text):
  // button 1 applies, anything else cancels. Accepted when applied, 0 when
  // cancelled.
  int exec() override;

  // Makes this dialog the question io asks before loading a colour model;
  // done at start-up.
  static void install();

protected slots:
  void onPickColorComboActivated(int index);
};
