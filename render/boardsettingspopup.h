#pragma once

// The clapperboard editor: the board of the current scene's output
// settings, its items (add, remove, reorder, and each item's type, text,
// font, colour, rectangle and picture), its duration, a live picture of the
// board, and board presets saved as files that survive a restart. Edits go
// through undo records and mark the scene modified.

#include "dialogs.h"

class BoardSettingsPopup final : public RkGui::Dialog {
  Q_OBJECT

public:
  explicit BoardSettingsPopup(QWidget *parent = nullptr);
  ~BoardSettingsPopup() override;

  // Reloads from the current scene.
  void update();

private:
  class Imp;
  Imp *m_imp;
};
