#include "viewerregistrations.h"

#include "sceneviewer.h"
#include "viewerpane.h"

#include "commandmanager.h"
#include "menuitemhandlers.h"
#include "tapp.h"

#include <QAction>

namespace {

// The checked state of a checkable command; false when it is not defined.
bool previewCommandIsChecked(CommandId id) {
  QAction *action = CommandManager::instance()->getAction(id);
  return action && action->isChecked();
}

// The viewer panel holding the active viewer (the viewer's grandparent);
// null when there is no active viewer or it sits in no viewer panel.
BaseViewerPanel *previewCommandActivePanel() {
  auto *viewer = dynamic_cast<SceneViewer *>(TApp::instance()->getActiveViewer());
  QWidget *host = viewer ? viewer->parentWidget() : nullptr;
  return dynamic_cast<BaseViewerPanel *>(host ? host->parentWidget() : nullptr);
}

}  // namespace

ViewerPreviewCommands viewerPreviewCommands;

void ViewerPreviewCommands::onPreview() {
  if (BaseViewerPanel *panel = previewCommandActivePanel())
    panel->enableFullPreview(previewCommandIsChecked("MI_ToggleViewerPreview"));
}

void ViewerPreviewCommands::onSubCameraPreview() {
  if (BaseViewerPanel *panel = previewCommandActivePanel())
    panel->enableSubCameraPreview(previewCommandIsChecked("MI_ToggleViewerSubCameraPreview"));
}

namespace {

struct ViewerPreviewHandlersRegistration {
  ViewerPreviewHandlersRegistration() {
    setCommandHandler("MI_ToggleViewerPreview", &viewerPreviewCommands,
                      &ViewerPreviewCommands::onPreview);
    setCommandHandler("MI_ToggleViewerSubCameraPreview", &viewerPreviewCommands,
                      &ViewerPreviewCommands::onSubCameraPreview);
  }
} viewerPreviewHandlersRegistration;

}  // namespace
