#include "quicktoolbar.h"

#include "commandbarpopup.h"
#include "preferences.h"
#include "tapp.h"
#include "tscenehandle.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>

namespace XsheetGUI {

QuickToolbar::QuickToolbar(QWidget *viewer, Qt::WindowFlags flags, bool isCollapsible)
    : CommandBar(viewer, flags, isCollapsible, true), m_viewer(viewer) {
  setObjectName("QuickToolbar");
  setFixedHeight(29);
  setIconSize(QSize(20, 20));
}

void QuickToolbar::showToolbar(bool show) {
  if (!m_isCollapsible) return;
  setVisible(show);
}

void QuickToolbar::toggleQuickToolbar() {
  Preferences *preferences = Preferences::instance();
  preferences->setValue(showQuickToolbar, !preferences->getBoolValue(showQuickToolbar), true);
  if (TSceneHandle *scene = TApp::instance()->getCurrentScene())
    scene->notifyPreferenceChanged("QuickToolbar");
}

void QuickToolbar::doCustomizeCommandBar() {
  CommandBarPopup *editor = new CommandBarPopup(QString(), true);
  if (editor->exec()) fillToolbar(this, true, QString());
  delete editor;
}

void QuickToolbar::showEvent(QShowEvent *event) {
  CommandBar::showEvent(event);
  if (Preferences::instance()->getBoolValue(showQuickToolbar) || !m_isCollapsible)
    show();
  else
    hide();
  emit updateVisibility();
}

void QuickToolbar::contextMenuEvent(QContextMenuEvent *event) {
  QMenu *menu = new QMenu(this);
  QAction *customize = menu->addAction(tr("Customize Quick Toolbar"));
  connect(customize, &QAction::triggered, this, &QuickToolbar::doCustomizeCommandBar);
  menu->exec(event->globalPos());
  menu->deleteLater();
}

void ToggleQuickToolbarCommand::execute() { QuickToolbar::toggleQuickToolbar(); }

ToggleQuickToolbarCommand toggleQuickToolbarCommand;

}  // namespace XsheetGUI
