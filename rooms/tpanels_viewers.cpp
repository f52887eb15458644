#include "tpanels.h"

#include "commandmanager.h"
#include "iconutils.h"
#include "tpanels_p.h"

#include <QAction>

using PanelsPrivate::placeholderContent;

XsheetViewerPanel::XsheetViewerPanel(QWidget *parent) : TPanel(parent) {
  placeholderContent(this, "Xsheet");
}

TimelineViewerPanel::TimelineViewerPanel(QWidget *parent) : TPanel(parent) {
  placeholderContent(this, "Timeline");
}

SceneViewerPanelContainer::SceneViewerPanelContainer(QWidget *parent)
    : StyleShortcutSwitchablePanel(parent) {
  setFocusProxy(placeholderContent(this, "SceneViewer"));
}

ComboViewerPanelContainer::ComboViewerPanelContainer(QWidget *parent)
    : StyleShortcutSwitchablePanel(parent) {
  setFocusProxy(placeholderContent(this, "ComboViewer"));
}

FlipbookBasePanel::FlipbookBasePanel(QWidget *parent) : TPanel(parent) {}

FlipbookPanel::FlipbookPanel(QWidget *parent) : FlipbookBasePanel(parent), m_floatingSize(-1, -1) {
  placeholderContent(this, "FlipBook");
  initializeTitleBar(getTitleBar());
}

void FlipbookPanel::initializeTitleBar(TPanelTitleBar *titleBar) {
  ThemeManager *theme = ThemeManager::getInstance();

  TPanelTitleBarButtonForSafeArea *safeAreaButton =
      new TPanelTitleBarButtonForSafeArea(titleBar, theme->getIconPath("pane_safe"));
  safeAreaButton->setObjectName("SafeAreaButton");
  safeAreaButton->setToolTip(tr("Safe Area (Right Click to Select)"));
  titleBar->add(QPoint(-91, 0), safeAreaButton);
  if (QAction *safeArea = CommandManager::instance()->getAction("MI_SafeArea")) {
    connect(safeAreaButton, &TPanelTitleBarButton::toggled, safeArea, &QAction::trigger);
    connect(safeArea, &QAction::triggered, safeAreaButton, &TPanelTitleBarButton::setPressed);
    safeAreaButton->setPressed(safeArea->isChecked());
  }

  m_button = new TPanelTitleBarButton(titleBar, theme->getIconPath("pane_minimize"));
  m_button->setObjectName("MinimizeButton");
  m_button->setToolTip(tr("Minimize"));
  m_button->setPressed(false);
  m_button->setVisible(isFloating());
  titleBar->add(QPoint(-43, 0), m_button);
  connect(m_button, &TPanelTitleBarButton::toggled, this, &FlipbookPanel::onMinimizeButtonToggled);
}

void FlipbookPanel::onDock(bool docked) {
  FlipbookBasePanel::onDock(docked);
  m_button->setVisible(!docked);
}

void FlipbookPanel::onMinimizeButtonToggled(bool doMinimize) {
  if (!isFloating()) return;
  if (doMinimize) {
    m_floatingSize = geometry().size();
    resize(240, 20);
  } else if (m_floatingSize.isValid()) {
    resize(m_floatingSize);
  }
}
