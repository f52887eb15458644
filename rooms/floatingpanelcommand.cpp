#include "floatingpanelcommand.h"

#include "pane.h"
#include "room.h"
#include "tapp.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
OpenFloatingPanel::FlipBookOpener flipBookOpener = nullptr;

void showAndActivate(TPanel *panel) {
  panel->show();
  panel->raise();
  panel->activateWindow();
}
}  // namespace

OpenFloatingPanel::OpenFloatingPanel(CommandId cmdId, const std::string &panelType,
                                     const QString &title)
    : MenuItemHandler(cmdId), m_title(title), m_panelType(panelType) {}

void OpenFloatingPanel::setFlipBookOpener(FlipBookOpener opener) { flipBookOpener = opener; }

void OpenFloatingPanel::execute() {
  if (m_panelType == "FlipBook") {
    if (flipBookOpener) {
      flipBookOpener();
      return;
    }
    // No pool yet: every command makes a new flipbook, never reusing one.
    TMainWindow *room = TApp::instance()->getCurrentRoom();
    if (!room) return;
    TPanel *panel = TPanelFactory::createPanel(room, QString::fromStdString(m_panelType));
    if (!panel) return;
    panel->restoreFloatingPanelState();
    panel->setFloating(true);
    showAndActivate(panel);
    return;
  }
  getOrOpenFloatingPanel(m_panelType);
}

TPanel *OpenFloatingPanel::getOrOpenFloatingPanel(const std::string &panelType) {
  return getOrOpenFloatingPanel(TApp::instance()->getCurrentRoom(), panelType);
}

TPanel *OpenFloatingPanel::getOrOpenFloatingPanel(TMainWindow *room,
                                                  const std::string &panelType) {
  if (!room) return nullptr;
  QPoint lastPos(0, 0);
  const bool isLocator = panelType == "Locator";
  for (TPanel *panel : room->findChildren<TPanel *>()) {
    if (panel->getPanelType() != panelType || !(panel->isFloating() || isLocator)) continue;
    if (panel->isHidden()) {
      panel->reset();
      room->addDockWidget(panel);
      showAndActivate(panel);
      return panel;
    }
    if (panel->areMultipleInstancesAllowed()) {
      lastPos = panel->pos();
      continue;
    }
    // A docked Locator is returned as it is.
    if (!panel->isFloating()) return panel;
    QScreen *screen = panel->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) {
      QRect area = screen->geometry();
      panel->move(area.left() + (area.width() - panel->width()) / 2,
                  area.top() + (area.height() - panel->height()) / 2);
    }
    // Activation alone leaves it under the window where no manager raises it.
    panel->raise();
    panel->activateWindow();
    return panel;
  }

  TPanel *panel = TPanelFactory::createPanel(room, QString::fromStdString(panelType));
  if (!panel) return nullptr;
  panel->restoreFloatingPanelState();
  panel->setFloating(true);
  showAndActivate(panel);
  if (!lastPos.isNull()) panel->move(lastPos + QPoint(30, 30));
  return panel;
}
