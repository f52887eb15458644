#pragma once

// The clapperboard editor: the board of the current scene's output
// settings, its items (add, remove, reorder, and each item's type, text,
// font, colour, rectangle and picture), its duration, a live picture of the
// board, and board presets saved as files that survive a restart. Edits go
// through undo records and mark the scene modified.

#include "boarditem.h"
#include "dialogs.h"

class QHideEvent;
class QShowEvent;

class BoardSettingsPopup final : public RkGui::Dialog {
  Q_OBJECT

public:
  explicit BoardSettingsPopup(QWidget *parent = nullptr);
  ~BoardSettingsPopup() override;

  // Reloads from the current scene.
  void update();

  // The item shown in the editor and framed on the picture; -1 for none.
  int getCurrentItem() const;
  void setCurrentItem(int index);

  // The readable name of an item type ("Free Text", "Scene Name", ...).
  static QString typeName(BoardItem::Type type);

protected:
  void showEvent(QShowEvent *event) override;

private:
  class Imp;
  Imp *m_imp;
};
