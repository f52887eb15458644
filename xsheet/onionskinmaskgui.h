#pragma once

// The onion-skin entries shared by the frame ruler's and the scene viewer's
// context menus, and the reset of the shift-and-trace ghosts. Every change
// works on a copy of the current mask and stores it back in the handle.

#include "onionskinmask.h"

#include <QObject>
#include <QString>

class QMenu;

namespace OnioniSkinMaskGUI {

class OnionSkinSwitcher final : public QObject {
  Q_OBJECT

public:
  OnionSkinSwitcher() = default;

  OnionSkinMask getMask() const;
  // Stores the mask and tells the viewers.
  void setMask(const OnionSkinMask &mask);

  bool isActive() const;
  bool isWholeScene() const;
  bool isEveryFrame() const;
  bool isRelativeFrameMode() const;

  // Binds MI_ClearAllOnionSkinMarkers to clearOS(), once.
  void enableCommands();

public slots:
  void activate();
  void deactivate();
  void setWholeScene();
  void setSingleLevel();
  void setEveryFrame();
  void setNewExposure();
  void enableRelativeFrameMode();
  void enableRelativeDrawingMode();
  void clearFOS();
  void clearMOS();
  void clearDOS();
  void clearOS();
};

// The one switcher of the program, which the menu entries are connected to.
OnionSkinSwitcher *switcher();

// Appends the onion-skin entries for the current mask; both menus pass
// isFilmStrip false.
void addOnionSkinCommand(QMenu *menu, bool isFilmStrip = false);

// Puts the two shift-and-trace ghosts on the drawings next to the current
// one. Stores the mask without notifying: the callers do.
void resetShiftTraceFrameOffset();

// A click on the ghost square of a row other than the current one: hides
// the ghost on it, or moves the ghost of that side there. Stores the mask
// without notifying.
void moveShiftTraceGhost(int row, int currentRow);
// What clicking the ghost square of the row does.
QString shiftTraceGhostTooltip(int row, int currentRow);

}  // namespace OnioniSkinMaskGUI
