#pragma once

#include "commandmanager.h"

#include <QString>

#include <string>

class TMainWindow;
class TPanel;

// The handler of a command that opens a panel of one type floating over the
// current room, or brings back the one already there.
class OpenFloatingPanel : public MenuItemHandler {
  Q_OBJECT

public:
  OpenFloatingPanel(CommandId cmdId, const std::string &panelType, const QString &title);

  void execute() override;

  std::string getPanelType() const { return m_panelType; }
  QString getTitle() const { return m_title; }

  // The panel now shown for the type in the current room: a hidden one
  // reused, a single-instance one brought to the centre of its screen, or a
  // new one. Null without a current room or when no panel could be made.
  static TPanel *getOrOpenFloatingPanel(const std::string &panelType);
  // The same in the given room.
  static TPanel *getOrOpenFloatingPanel(TMainWindow *room, const std::string &panelType);

  // How "FlipBook" commands take a flipbook; installed by the flipbook pool.
  using FlipBookOpener = void (*)();
  static void setFlipBookOpener(FlipBookOpener opener);

private:
  QString m_title;
  std::string m_panelType;
};
