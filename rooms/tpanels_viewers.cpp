#include "tpanels.h"

#include "commandmanager.h"
#include "flipbookpanelcontent.h"
#include "iconutils.h"
#include "tooloptions.h"
#include "tpanels_p.h"
#include "viewerpanelcontent.h"
#include "xsheetpanelcontent.h"

#include <QAction>

using PanelsPrivate::placeholderContent;

namespace {

// The installed viewer as the panel's content; the placeholder, and null,
// while none is installed.
QWidget *xsheetPanelViewer(TPanel *panel, const QString &panelType) {
  QWidget *viewer = XsheetPanelContent::instance()->createViewer(panel);
  if (viewer)
    panel->setWidget(viewer);
  else
    placeholderContent(panel, panelType);
  return viewer;
}

void orientXsheetPanelViewer(QWidget *viewer, bool vertical) {
  XsheetPanelContent *content = XsheetPanelContent::instance();
  if (viewer && content->isVertical(viewer) != vertical) content->flipOrientation(viewer);
}

}  // namespace

XsheetViewerPanel::XsheetViewerPanel(QWidget *parent)
    : TPanel(parent), m_viewer(xsheetPanelViewer(this, "Xsheet")) {}

void XsheetViewerPanel::reset() { orientXsheetPanelViewer(m_viewer, true); }

TimelineViewerPanel::TimelineViewerPanel(QWidget *parent)
    : TPanel(parent), m_viewer(xsheetPanelViewer(this, "Timeline")) {}

void TimelineViewerPanel::reset() { orientXsheetPanelViewer(m_viewer, false); }

SceneViewerPanelContainer::SceneViewerPanelContainer(QWidget *parent)
    : StyleShortcutSwitchablePanel(parent) {
  ViewerPanelContent *hooks = ViewerPanelContent::instance();
  if (QWidget *content = hooks->createSceneViewerContent(this)) {
    setWidget(content);
    setFocusProxy(content);
    hooks->initializeTitleBar(content, getTitleBar());
  } else {
    setFocusProxy(placeholderContent(this, "SceneViewer"));
  }
}

void SceneViewerPanelContainer::widgetFocusOnEnter() {
  if (QWidget *content = widget()) ViewerPanelContent::instance()->onPanelEntered(content);
}

ComboViewerPanelContainer::ComboViewerPanelContainer(QWidget *parent)
    : StyleShortcutSwitchablePanel(parent) {
  ViewerPanelContent *hooks = ViewerPanelContent::instance();
  if (QWidget *content = hooks->createComboViewerContent(this)) {
    setWidget(content);
    setFocusProxy(content);
    hooks->initializeTitleBar(content, getTitleBar());
    // A new row of tool options brings fields that must give up Tab while
    // the style shortcuts use it.
    if (auto *toolOptions = qobject_cast<ToolOptions *>(hooks->getToolOptions(content)))
      connect(toolOptions, &ToolOptions::newPanelCreated, this, [this]() { updateTabFocus(); });
  } else {
    setFocusProxy(placeholderContent(this, "ComboViewer"));
  }
}

void ComboViewerPanelContainer::widgetFocusOnEnter() {
  if (QWidget *content = widget()) ViewerPanelContent::instance()->onPanelEntered(content);
}

FlipbookBasePanel::FlipbookBasePanel(QWidget *parent) : TPanel(parent) {}

FlipbookPanel::FlipbookPanel(QWidget *parent) : FlipbookBasePanel(parent), m_floatingSize(-1, -1) {
  if (!FlipbookPanelContent::instance()->createContent(this)) placeholderContent(this, "FlipBook");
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

void FlipbookPanel::zoomContentsAndFitGeometry(bool forward) {
  if (!isFloating()) return;
  QWidget *content = widget();
  if (content && FlipbookPanelContent::instance()->zoomAndFit(content, forward)) return;
  FlipbookBasePanel::zoomContentsAndFitGeometry(forward);
}

void FlipbookPanel::onMinimizeButtonToggled(bool doMinimize) {
  if (!isFloating()) return;
  if (QWidget *content = widget()) FlipbookPanelContent::instance()->minimize(content, doMinimize);
  if (doMinimize) {
    m_floatingSize = geometry().size();
    resize(240, 20);
  } else if (m_floatingSize.isValid()) {
    resize(m_floatingSize);
  }
}
