#include "viewerpanelhooks.h"

#include "alignmentpane.h"
#include "comboviewerpane.h"
#include "locatorpopup.h"
#include "motionpathpanel.h"
#include "vectorguideddrawingpane.h"
#include "vectorinspector.h"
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

QWidget *ViewerPanelHooks::createLocatorContent(QWidget *parent) {
  return new LocatorPopup(parent);
}

QWidget *ViewerPanelHooks::createMotionPathContent(QWidget *parent) {
  return new MotionPathPanel(parent);
}

QWidget *ViewerPanelHooks::createAlignmentContent(QWidget *parent) {
  return new AlignmentPane(parent);
}

QWidget *ViewerPanelHooks::createGuidedDrawingContent(QWidget *parent) {
  return new VectorGuidedDrawingPane(parent);
}

QWidget *ViewerPanelHooks::createVectorInspectorContent(QWidget *parent) {
  return new VectorInspectorPanel(parent);
}

namespace {

// The program takes every object of the libraries: this puts the viewer
// and its companions in their panels from the start.
struct ViewerPanelHooksInstaller {
  ViewerPanelHooksInstaller() { ViewerPanelHooks::install(); }
} viewerPanelHooksInstaller;

}  // namespace
