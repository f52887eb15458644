#pragma once

#include "installedparts.h"

class QObject;
class QWidget;
class TPanelTitleBar;

// What the viewer panels and the companion panels of the drawing tools show.
// Their widgets live in a folder above this one, which installs its maker at
// start-up; until then every panel shows an empty content.
class ViewerPanelContent {
public:
  virtual ~ViewerPanelContent() = default;

  // The installed maker; this one, which makes nothing, while none is installed.
  static ViewerPanelContent *instance() { return InstalledParts<ViewerPanelContent>::get(); }
  static void install(ViewerPanelContent *content) {
    InstalledParts<ViewerPanelContent>::install(content);
  }

  // The content of a new "SceneViewer" or "ComboViewer" panel, as a child of
  // parent; null when none is installed. The panel's focus goes to the widget
  // returned.
  virtual QWidget *createSceneViewerContent(QWidget *parent) { return nullptr; }
  virtual QWidget *createComboViewerContent(QWidget *parent) { return nullptr; }
  // Puts a viewer content's toggles into its dock panel's title bar; once.
  virtual void initializeTitleBar(QWidget *content, TPanelTitleBar *titleBar) {}
  // The pointer entered the dock panel of a viewer content: the viewer takes
  // the focus and the content's console becomes the current one.
  virtual void onPanelEntered(QWidget *content) {}
  // The tool options bar of a combo viewer content (its newPanelCreated()
  // signal moves the tab focus); null for others.
  virtual QObject *getToolOptions(QWidget *content) { return nullptr; }

  // The contents of the companion panels; null while none is installed.
  virtual QWidget *createLocatorContent(QWidget *parent) { return nullptr; }
  virtual QWidget *createMotionPathContent(QWidget *parent) { return nullptr; }
  virtual QWidget *createAlignmentContent(QWidget *parent) { return nullptr; }
  virtual QWidget *createGuidedDrawingContent(QWidget *parent) { return nullptr; }
  virtual QWidget *createVectorInspectorContent(QWidget *parent) { return nullptr; }
};
