#pragma once

// Save Level As: saves the current drawing level under a new name, then
// (but for full-colour raster levels) loads the saved file as a new level
// and puts it where the old one was used, by replacing the old level's cells
// or by exposing the new level in a free column. The reload, the rewritten
// cells and the old level leaving the cast are one undo step.

#include "filebrowserpopup.h"

#include "commandmanager.h"

class SaveLevelAsPopup final : public FileBrowserPopup {
  Q_OBJECT

public:
  SaveLevelAsPopup();

protected:
  // The project's drawings folder; the empty path without a scene.
  void initFolder() override;
  bool execute() override;
};

// MI_SaveLevelAs: warns without a current drawing level or scene, otherwise
// shows the kept dialog (a visible one stays shown).
class SaveLevelAsCommandHandler final : public MenuItemHandler {

public:
  SaveLevelAsCommandHandler();
  void execute() override;
  // Null until the first command that opened it.
  SaveLevelAsPopup *getPopup() const { return m_popup; }

private:
  SaveLevelAsPopup *m_popup = nullptr;
};
