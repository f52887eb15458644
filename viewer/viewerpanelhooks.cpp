#include "viewerpanelhooks.h"

#include "comboviewerpane.h"
#include "flipconsole.h"
#include "sceneviewer.h"
#include "tooloptions.h"
#include "viewerpane.h"

void ViewerPanelHooks::install() {
  static ViewerPanelHooks hooks;
  ViewerPanelContent::install(&hooks);
}

QWidget *ViewerPanelHooks::createSceneViewerContent(QWidget *parent) {
  return new SceneViewerPanel(parent);
}

QWidget *ViewerPanelHooks::createComboViewerContent(QWidget *parent) {
  return new ComboViewerPanel(parent);
}

void ViewerPanelHooks::initializeTitleBar(QWidget *content, TPanelTitleBar *titleBar) {
  if (auto *panel = qobject_cast<BaseViewerPanel *>(content)) panel->initializeTitleBar(titleBar);
}

void ViewerPanelHooks::onPanelEntered(QWidget *content) {
  auto *panel = qobject_cast<BaseViewerPanel *>(content);
  if (!panel) return;
  panel->getSceneViewer()->setFocus();
  if (FlipConsole *console = panel->getConsole()) console->makeCurrent();
}

QObject *ViewerPanelHooks::getToolOptions(QWidget *content) {
  auto *panel = qobject_cast<ComboViewerPanel *>(content);
  return panel ? panel->getToolOptions() : nullptr;
}

namespace {

// The program takes every object of the libraries: this puts the viewer
// and its companions in their panels from the start.
struct ViewerPanelHooksInstaller {
  ViewerPanelHooksInstaller() { ViewerPanelHooks::install(); }
} viewerPanelHooksInstaller;

}  // namespace
