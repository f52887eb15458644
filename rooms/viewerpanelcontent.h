#pragma once

#include "installedparts.h"

class QWidget;

// What the "SceneViewer" panel shows: the scene viewer with its rulers. The
// viewer lives in a folder above this one, which installs its maker at
// start-up; until then the panel shows an empty content.
class ViewerPanelContent {
public:
  virtual ~ViewerPanelContent() = default;

  // The installed maker; this one, which makes nothing, while none is installed.
  static ViewerPanelContent *instance() { return InstalledParts<ViewerPanelContent>::get(); }
  static void install(ViewerPanelContent *content) {
    InstalledParts<ViewerPanelContent>::install(content);
  }

  // The content of a new "SceneViewer" panel, as a child of parent; null when
  // none is installed. The panel's focus goes to the widget returned.
  virtual QWidget *createSceneViewerContent(QWidget *parent) { return nullptr; }
};
